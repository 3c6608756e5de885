#include "platform/display/window/picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/display/raster.h"

namespace platform {
namespace {

bool sameLayout(const Frame& a, const Frame& b) {
  if (a.graphics != b.graphics || a.mode != b.mode) return false;
  if (a.graphics) return a.width == b.width && a.height == b.height && a.dac == b.dac;
  return a.cols == b.cols && a.rows == b.rows && a.charHeight == b.charHeight && a.dots == b.dots &&
         a.cells.size() == b.cells.size() && a.font == b.font && a.font512 == b.font512 &&
         (!a.font512 || a.secondFont == b.secondFont) && a.blink == b.blink;
}

bool cursorDrawn(const Frame& f, bool on) {
  return on && !f.graphics && f.cursorVisible && f.cursorRow >= 0 && f.cursorRow < f.rows &&
         f.cursorCol >= 0 && f.cursorCol < f.cols;
}

// The text cell the driver's pointer covers, as one number; -1 when none.
int pointerAt(const Frame& f) {
  int row = 0, col = 0;
  return pointerCell(f, row, col) ? row * f.cols + col : -1;
}

// The pixel rows the raster's pointer arrow covers in a graphics frame.
RowSpan pointerRows(const Frame& f) {
  if (!f.mouseShown || f.height <= 0) return {};
  int y0 = f.mouseY * f.height / 200;
  return {std::clamp(y0, 0, f.height), std::clamp(y0 + 10, 0, f.height)};
}

void toPixels(const RgbImage& img, int fromRow, int toRow, std::uint32_t* out) {
  const std::uint8_t* src = &img.rgb[static_cast<std::size_t>(fromRow) * img.width * 3];
  std::size_t count = static_cast<std::size_t>(toRow - fromRow) * img.width;
  for (std::size_t i = 0; i < count; ++i, src += 3)
    out[i] = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
}

}  // namespace

RowSpan Picture::update(const Frame& frame, bool charsOn, bool cursorOn) {
  bool whole = !have_ || !sameLayout(frame, frame_);
  std::vector<bool> dirty;  // text rows, or pixel rows in graphics modes
  if (!whole && !frame.graphics) {
    dirty.assign(frame.rows, false);
    std::size_t rowBytes = static_cast<std::size_t>(frame.cols) * 2;
    for (int r = 0; r < frame.rows; ++r)
      dirty[r] =
          std::memcmp(&frame.cells[r * rowBytes], &frame_.cells[r * rowBytes], rowBytes) != 0;
    // Exact colours may change where the cells stay the same.
    if (frame.exact != frame_.exact) {
      auto exactRow = [&](const Frame& f, int r) {
        const auto* row =
            f.exact.empty() ? nullptr : &f.exact[static_cast<std::size_t>(r) * f.cols];
        return [row](int c) { return row ? row[c] : ExactColours{}; };
      };
      for (int r = 0; r < frame.rows; ++r)
        for (int c = 0; c < frame.cols && !dirty[r]; ++c)
          dirty[r] = exactRow(frame, r)(c) != exactRow(frame_, r)(c);
    }
    bool oldCursor = cursorDrawn(frame_, cursorOn_), newCursor = cursorDrawn(frame, cursorOn);
    if (oldCursor != newCursor || frame.cursorRow != frame_.cursorRow ||
        frame.cursorCol != frame_.cursorCol || frame.cursorStart != frame_.cursorStart ||
        frame.cursorEnd != frame_.cursorEnd) {
      if (oldCursor) dirty[frame_.cursorRow] = true;
      if (newCursor) dirty[frame.cursorRow] = true;
    }
    // The cell the pointer left shows its own colours again.
    int oldPointer = pointerAt(frame_), newPointer = pointerAt(frame);
    if (oldPointer != newPointer) {
      if (oldPointer >= 0) dirty[oldPointer / frame_.cols] = true;
      if (newPointer >= 0) dirty[newPointer / frame.cols] = true;
    }
    if (charsOn != charsOn_ && frame.blink) {
      for (int r = 0; r < frame.rows; ++r)
        for (int c = 0; c < frame.cols && !dirty[r]; ++c)
          if (frame.cells[r * rowBytes + c * 2 + 1] & 0x80) dirty[r] = true;
    }
  } else if (!whole) {
    dirty.assign(frame.height, false);
    std::size_t w = static_cast<std::size_t>(frame.width);
    for (int y = 0; y < frame.height; ++y)
      dirty[y] = std::memcmp(&frame.pixels[y * w], &frame_.pixels[y * w], w) != 0;
    RowSpan oldArrow = pointerRows(frame_), newArrow = pointerRows(frame);
    if (oldArrow != newArrow || frame.mouseX != frame_.mouseX) {
      for (int y = oldArrow.first; y < oldArrow.last; ++y) dirty[y] = true;
      for (int y = newArrow.first; y < newArrow.last; ++y) dirty[y] = true;
    }
  }

  frame_ = frame;
  have_ = true;
  charsOn_ = charsOn;
  cursorOn_ = cursorOn;
  cursorShown_ = cursorDrawn(frame_, true);
  blinks_ = false;
  if (!frame_.graphics && frame_.blink)
    for (std::size_t i = 1; i < frame_.cells.size() && !blinks_; i += 2)
      blinks_ = (frame_.cells[i] & 0x80) != 0;

  int unit = frame_.graphics ? 1 : textCellHeight(frame_);
  if (whole) {
    if (frame_.graphics) {
      width_ = frame_.width;
      height_ = frame_.height;
    } else {
      width_ = frame_.cols * textCellWidth(frame_);
      height_ = frame_.rows * unit;
    }
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    dirty.assign(frame_.graphics ? frame_.height : frame_.rows, true);
  }
  // Rasterise each run of changed rows in one go.
  RowSpan changed{height_, 0};
  for (int r = 0; r < static_cast<int>(dirty.size());) {
    if (!dirty[r]) {
      ++r;
      continue;
    }
    int end = r;
    while (end < static_cast<int>(dirty.size()) && dirty[end]) ++end;
    if (frame_.graphics)
      rasteriseGraphicsRows(r, end);
    else
      rasteriseTextRows(r, end);
    changed.first = std::min(changed.first, r * unit);
    changed.last = std::max(changed.last, end * unit);
    r = end;
  }
  if (changed.empty()) return {};
  return changed;
}

RowSpan Picture::update(bool charsOn, bool cursorOn) {
  if (!have_) return {};
  Frame same = frame_;
  return update(same, charsOn, cursorOn);
}

void Picture::rasteriseTextRows(int firstRow, int lastRow) {
  // The rows as a frame of their own, so the raster draws only them.
  Frame part = frame_;
  std::size_t rowBytes = static_cast<std::size_t>(frame_.cols) * 2;
  part.rows = lastRow - firstRow;
  part.cells.assign(frame_.cells.begin() + firstRow * rowBytes,
                    frame_.cells.begin() + lastRow * rowBytes);
  if (!frame_.exact.empty())
    part.exact.assign(frame_.exact.begin() + firstRow * frame_.cols,
                      frame_.exact.begin() + lastRow * frame_.cols);
  part.cursorRow = frame_.cursorRow - firstRow;
  part.cursorVisible = frame_.cursorVisible && part.cursorRow >= 0 && part.cursorRow < part.rows;
  // The pointer's place comes from the whole screen's rows, which these
  // rows alone do not know: it is drawn here rather than by the raster.
  part.mouseShown = false;
  RasterOptions options;
  options.blinkOn = charsOn_;
  options.cursorOn = cursorOn_;
  RgbImage img = rasterize(part, options);
  int unit = textCellHeight(frame_);
  toPixels(img, 0, img.height, &pixels_[static_cast<std::size_t>(firstRow) * unit * width_]);
  rowsRasterised_ += static_cast<std::uint64_t>(img.height);
  int row = 0, col = 0;
  if (pointerCell(frame_, row, col) && row >= firstRow && row < lastRow) {
    int cellWidth = width_ / frame_.cols;
    for (int y = row * unit; y < (row + 1) * unit; ++y)
      for (int x = col * cellWidth; x < (col + 1) * cellWidth; ++x)
        pixels_[static_cast<std::size_t>(y) * width_ + x] ^= 0xFFFFFF;
  }
}

void Picture::rasteriseGraphicsRows(int first, int last) {
  // Each pixel is a DAC entry: looked up straight into the window's own
  // pixel format, as the raster would colour it.
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = (std::uint32_t{dacTo8(frame_.dac[i * 3])} << 16) |
                 (std::uint32_t{dacTo8(frame_.dac[i * 3 + 1])} << 8) |
                 dacTo8(frame_.dac[i * 3 + 2]);
  auto w = static_cast<std::size_t>(width_);
  const std::uint8_t* from = &frame_.pixels[first * w];
  std::uint32_t* to = &pixels_[first * w];
  for (std::size_t i = 0, n = (last - first) * w; i < n; ++i) to[i] = colours[from[i]];
  // The pointer's arrow over these rows, inverting what it covers, as the
  // raster draws it: ten rows, each half a pixel wider than the last.
  RowSpan arrow = pointerRows(frame_);
  int x0 = frame_.mouseX * width_ / 640;
  for (int y = std::max(first, arrow.first); y < std::min(last, arrow.last); ++y)
    for (int x = x0; x <= x0 + (y - arrow.first) / 2 && x < width_; ++x)
      if (x >= 0) pixels_[y * w + x] ^= 0xFFFFFF;
  rowsRasterised_ += static_cast<std::uint64_t>(last - first);
}

RowSpan scaleRows(const std::uint32_t* source, int sourceWidth, int sourceHeight, RowSpan rows,
                  std::uint32_t* destination, int destinationPitch, const Rect& to) {
  if (rows.empty() || to.w <= 0 || to.h <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return {};
  auto sh = static_cast<std::int64_t>(sourceHeight);
  // Destination rows whose source row lies in [first, last).
  RowSpan out{static_cast<int>((rows.first * static_cast<std::int64_t>(to.h) + sh - 1) / sh),
              static_cast<int>((rows.last * static_cast<std::int64_t>(to.h) + sh - 1) / sh)};
  out.last = std::min(out.last, to.h);
  std::vector<int> columns(to.w);
  for (int x = 0; x < to.w; ++x)
    columns[x] = static_cast<int>(static_cast<std::int64_t>(x) * sourceWidth / to.w);
  int lastSource = -1;
  std::uint32_t* previous = nullptr;
  for (int y = out.first; y < out.last; ++y) {
    int sy = static_cast<int>(y * sh / to.h);
    std::uint32_t* line =
        destination + static_cast<std::size_t>(to.y + y) * destinationPitch + to.x;
    if (sy == lastSource && previous) {
      std::memcpy(line, previous, static_cast<std::size_t>(to.w) * 4);
    } else {
      const std::uint32_t* from = source + static_cast<std::size_t>(sy) * sourceWidth;
      for (int x = 0; x < to.w; ++x) line[x] = from[columns[x]];
    }
    lastSource = sy;
    previous = line;
  }
  return {to.y + out.first, to.y + out.last};
}

BlinkPhase framePhase(const Frame& frame, BlinkPhase now) {
  BlinkPhase phase{true, frame.cursorVisible && !frame.graphics ? now.cursorOn : false};
  for (std::size_t i = 1; i < frame.cells.size() && !frame.graphics; i += 2)
    if (frame.cells[i] & 0x80) phase.charsOn = now.charsOn;
  return phase;
}

std::int64_t nanosToNextLook(const Picture& picture, std::int64_t now, std::int64_t idle) {
  bool blinking = picture.blinks() || picture.showsCursor();
  return blinking ? std::min(nanosToNextBlink(now), idle) : idle;
}

}  // namespace platform
