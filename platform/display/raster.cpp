#include "platform/display/raster.h"

#include <algorithm>
#include <cstring>

namespace platform {

const std::array<std::array<std::uint8_t, 3>, 16>& textPalette() {
  static const std::array<std::array<std::uint8_t, 3>, 16> palette = {{
      {0, 0, 0},
      {0, 0, 170},
      {0, 170, 0},
      {0, 170, 170},
      {170, 0, 0},
      {170, 0, 170},
      {170, 85, 0},
      {170, 170, 170},
      {85, 85, 85},
      {85, 85, 255},
      {85, 255, 85},
      {85, 255, 255},
      {255, 85, 85},
      {255, 85, 255},
      {255, 255, 85},
      {255, 255, 255},
  }};
  return palette;
}

CellColours cellColours(std::uint8_t attr, bool mono, bool blinkEnabled) {
  CellColours c;
  c.fg = attr & 15;
  c.bg = blinkEnabled ? (attr >> 4) & 7 : attr >> 4;
  c.blinking = blinkEnabled && (attr & 0x80) != 0;
  if (mono) {
    c.fg = (attr & 7) ? ((attr & 8) ? 15 : 7) : 0;
    c.bg = (attr & 0x70) == 0x70 ? 7 : 0;
    if ((attr & 0x77) == 0x70) c.fg = 0;
  }
  return c;
}

namespace {

void putRgb(RgbImage& img, int x, int y, const std::uint8_t* c) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
  p[0] = c[0];
  p[1] = c[1];
  p[2] = c[2];
}

void invertRgb(RgbImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
  for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(255 - p[i]);
}

RgbImage rasterizeText(const Frame& f, const RasterOptions& o) {
  RgbImage img;
  int cellW = textCellWidth(f);
  int cellH = textCellHeight(f);
  img.width = f.cols * cellW;
  img.height = f.rows * cellH;
  img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
  const auto pal = textColours(f);
  const std::size_t rowBytes = static_cast<std::size_t>(img.width) * cellH * 3;
  for (int r = 0; r < f.rows; ++r)
    textRowRgb(f, r, o.blinkOn, img.rgb.data() + static_cast<std::size_t>(r) * rowBytes);
  if (o.cursorOn && f.cursorVisible && f.cursorRow < f.rows && f.cursorCol < f.cols) {
    std::size_t i = (static_cast<std::size_t>(f.cursorRow) * f.cols + f.cursorCol) * 2;
    int fg = colourAttribute(f, f.cells[i + 1]) & 15;
    int start = std::min(f.cursorStart, cellH - 1), end = std::min(f.cursorEnd, cellH - 1);
    for (int y = start; y <= end; ++y)
      for (int x = 0; x < cellW; ++x)
        putRgb(img, f.cursorCol * cellW + x, f.cursorRow * cellH + y, pal[fg].data());
  }
  int cellRow = 0, cellCol = 0;
  if (o.mouseOn && pointerCell(f, cellRow, cellCol)) {
    for (int y = 0; y < cellH; ++y)
      for (int x = 0; x < cellW; ++x) invertRgb(img, cellCol * cellW + x, cellRow * cellH + y);
  }
  return img;
}

RgbImage rasterizeGraphics(const Frame& f, const RasterOptions& o) {
  RgbImage img;
  img.width = f.width;
  img.height = f.height;
  img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
  std::array<std::array<std::uint8_t, 3>, 256> rgb{};
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) rgb[i][c] = dacTo8(f.dac[i * 3 + c]);
  for (std::size_t p = 0; p < f.pixels.size(); ++p) {
    const auto& c = rgb[f.pixels[p]];
    img.rgb[p * 3] = c[0];
    img.rgb[p * 3 + 1] = c[1];
    img.rgb[p * 3 + 2] = c[2];
  }
  if (o.mouseOn && f.mouseShown) {
    // A small arrow at the pointer, in the driver's 640x200 space scaled.
    int x0 = f.mouseX * f.width / 640, y0 = f.mouseY * f.height / 200;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x <= y / 2; ++x) invertRgb(img, x0 + x, y0 + y);
  }
  return img;
}

}  // namespace

std::array<std::array<std::uint8_t, 3>, 16> textColours(const Frame& frame) {
  bool any = false;
  for (int i = 0; i < 48; ++i) any = any || frame.dac[static_cast<std::size_t>(i)] != 0;
  if (!any) return textPalette();
  std::array<std::array<std::uint8_t, 3>, 16> colours{};
  for (std::size_t i = 0; i < 16; ++i)
    for (std::size_t c = 0; c < 3; ++c) colours[i][c] = dacTo8(frame.dac[i * 3 + c]);
  return colours;
}

const std::array<std::uint64_t, 256>& dotMasks() {
  static const std::array<std::uint64_t, 256> masks = [] {
    std::array<std::uint64_t, 256> m{};
    for (int bits = 0; bits < 256; ++bits) {
      std::uint8_t bytes[8];
      for (int dot = 0; dot < 8; ++dot) bytes[dot] = ((bits >> (7 - dot)) & 1) ? 0xFF : 0;
      std::memcpy(&m[bits], bytes, 8);
    }
    return m;
  }();
  return masks;
}

int textCellWidth(const Frame& frame) {
  const int dots = frame.dots == 8 ? 8 : 9;
  return frame.cols <= 40 ? 2 * dots : dots;
}

int textCellHeight(const Frame& frame) {
  return frame.charHeight >= 1 && frame.charHeight <= kMaxCharHeight ? frame.charHeight : 16;
}

void textRowColours(const Frame& f, int row, bool blinkOn, std::uint8_t* out, bool exactMarks) {
  const int cellW = textCellWidth(f), cellH = textCellHeight(f);
  const std::size_t width = static_cast<std::size_t>(f.cols) * cellW;
  const auto& masks = dotMasks();
  const bool mono = f.mode == 7;
  for (int c = 0; c < f.cols; ++c) {
    std::size_t i = (static_cast<std::size_t>(row) * f.cols + c) * 2;
    std::uint8_t ch = f.cells[i], attr = f.cells[i + 1];
    const CellColours colours = cellColours(colourAttribute(f, attr), mono, f.blink);
    const std::uint8_t* glyph = cellGlyph(f, ch, attr, cellH);
    auto fg = static_cast<std::uint8_t>(colours.fg), bg = static_cast<std::uint8_t>(colours.bg);
    if (exactMarks && !f.exact.empty()) {
      const ExactColours& exact = f.exact[i / 2];
      if (exact.fg) fg = kExactForeground;
      if (exact.bg) bg = kExactBackground;
    }
    // Every byte of the word holds the colour: a mask then picks per dot.
    const std::uint64_t bgWord = bg * 0x0101010101010101ull;
    const std::uint64_t flip = (fg ^ bg) * 0x0101010101010101ull;
    const bool ninth = repeatsNinthDot(ch);
    std::uint8_t* cell = out + static_cast<std::size_t>(c) * cellW;
    for (int gy = 0; gy < cellH; ++gy) {
      std::uint8_t bits = (colours.blinking && !blinkOn) ? 0 : glyph[gy];
      std::uint8_t* p = cell + gy * width;
      if (cellW <= 9) {
        std::uint64_t eight = bgWord ^ (flip & masks[bits]);
        std::memcpy(p, &eight, 8);
        if (cellW == 9) p[8] = (ninth && (bits & 1)) ? fg : bg;
      } else {
        // 40 columns: every dot twice, and no 9th dot of its own to repeat.
        for (int gx = 0; gx < cellW; ++gx) {
          int dot = gx >> 1;
          bool on = dot < 8 ? ((bits >> (7 - dot)) & 1) != 0 : (ninth && (bits & 1));
          p[gx] = on ? fg : bg;
        }
      }
    }
  }
}

void textRowRgb(const Frame& f, int row, bool blinkOn, std::uint8_t* out) {
  const auto pal = textColours(f);
  const int cellW = textCellWidth(f), cellH = textCellHeight(f);
  const std::size_t width = static_cast<std::size_t>(f.cols) * static_cast<std::size_t>(cellW);
  std::vector<std::uint8_t> colours(width * static_cast<std::size_t>(cellH));
  textRowColours(f, row, blinkOn, colours.data(), true);
  const std::size_t firstCell = static_cast<std::size_t>(row) * static_cast<std::size_t>(f.cols);
  for (std::size_t p = 0; p < colours.size(); ++p) {
    const std::uint8_t colour = colours[p];
    std::uint8_t* at = out + p * 3;
    if (colour < 16) {
      std::memcpy(at, pal[colour].data(), 3);
      continue;
    }
    const ExactColours& exact = f.exact[firstCell + p % width / static_cast<std::size_t>(cellW)];
    const Rgb rgb = rgbOf(colour == kExactForeground ? exact.fg : exact.bg);
    at[0] = static_cast<std::uint8_t>(rgb >> 16);
    at[1] = static_cast<std::uint8_t>(rgb >> 8);
    at[2] = static_cast<std::uint8_t>(rgb);
  }
}

CellRgb cellRgb(const Frame& f, const std::array<std::array<std::uint8_t, 3>, 16>& colours,
                std::size_t cell) {
  const CellColours c =
      cellColours(colourAttribute(f, f.cells[cell * 2 + 1]), f.mode == 7, f.blink);
  auto rgb = [&](int index) {
    const auto& v = colours[static_cast<std::size_t>(index & 15)];
    return static_cast<Rgb>(v[0] << 16 | v[1] << 8 | v[2]);
  };
  CellRgb out{rgb(c.fg), rgb(c.bg), c.blinking};
  if (cell < f.exact.size()) {
    const ExactColours& exact = f.exact[cell];
    if (exact.fg) out.fg = rgbOf(exact.fg);
    if (exact.bg) out.bg = rgbOf(exact.bg);
  }
  return out;
}

RgbImage rasterize(const Frame& frame, const RasterOptions& options) {
  return frame.graphics ? rasterizeGraphics(frame, options) : rasterizeText(frame, options);
}

}  // namespace platform
