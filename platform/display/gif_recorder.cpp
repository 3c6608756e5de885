#include "platform/display/gif_recorder.h"

#include <algorithm>
#include <cmath>

#include "platform/display/raster.h"

namespace platform {

namespace {

// Grows `r` to take in the cell at (col, row).
void takeIn(CellRect& r, int col, int row) {
  if (r.empty()) {
    r = CellRect{col, row, 1, 1};
    return;
  }
  const int right = std::max(r.col + r.cols, col + 1), bottom = std::max(r.row + r.rows, row + 1);
  r.col = std::min(r.col, col);
  r.row = std::min(r.row, row);
  r.cols = right - r.col;
  r.rows = bottom - r.row;
}

// The cells of the first `rows` rows of `f` that differ from `before` (the
// same rows, packed as they are in a frame).
CellRect changedCells(const std::vector<std::uint8_t>& before, const Frame& f, int rows) {
  CellRect r;
  const std::size_t rowBytes = static_cast<std::size_t>(f.cols) * 2;
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* a = before.data() + row * rowBytes;
    const std::uint8_t* b = f.cells.data() + row * rowBytes;
    if (std::equal(a, a + rowBytes, b)) continue;
    int first = 0, last = f.cols - 1;
    while (a[first * 2] == b[first * 2] && a[first * 2 + 1] == b[first * 2 + 1]) ++first;
    while (a[last * 2] == b[last * 2] && a[last * 2 + 1] == b[last * 2 + 1]) --last;
    takeIn(r, first, row);
    takeIn(r, last, row);
  }
  return r;
}

}  // namespace

CellRect blinkingCells(const Frame& f, int rows) {
  CellRect r;
  if (!f.blink || f.graphics) return r;
  const int cellH = textCellHeight(f);
  for (int row = 0; row < std::min(rows, f.rows); ++row) {
    for (int col = 0; col < f.cols; ++col) {
      const std::size_t i = (static_cast<std::size_t>(row) * f.cols + col) * 2;
      const CellColours c = cellColours(f.cells[i + 1], f.mode == 7, true);
      if (!c.blinking || c.fg == c.bg) continue;
      const std::uint8_t* glyph = &f.font[static_cast<std::size_t>(f.cells[i]) * cellH];
      if (std::any_of(glyph, glyph + cellH, [](std::uint8_t dots) { return dots != 0; }))
        takeIn(r, col, row);
    }
  }
  return r;
}

std::string GifRecorder::open(const std::string& path, const Frame& like, int rows, bool loops) {
  cols_ = like.cols;
  rows_ = std::clamp(rows, 1, like.rows);
  cellW_ = textCellWidth(like);
  cellH_ = textCellHeight(like);
  latest_.assign(static_cast<std::size_t>(cols_) * rows_ * 2, 0);
  return writer_.open(path, cols_ * cellW_, rows_ * cellH_, loops);
}

std::string GifRecorder::show(const Frame& f, std::int64_t centis) {
  // The first screen is drawn whole: a GIF's own background is not shown
  // alike everywhere. So is a screen in another font.
  CellRect changed = !shown_ || f.font != latestFont_ ? CellRect{0, 0, cols_, rows_}
                                                      : changedCells(latest_, f, rows_);
  shown_ = true;
  if (changed.empty()) return "";
  std::string problem = flush(centis);
  std::copy(f.cells.begin(), f.cells.begin() + static_cast<std::ptrdiff_t>(latest_.size()),
            latest_.begin());
  latestFont_ = f.font;
  pending_ = Pending{f, changed, centis, true};
  return problem;
}

std::string GifRecorder::flush(std::int64_t until) {
  if (!pending_) return "";
  const auto delay =
      static_cast<int>(std::clamp<std::int64_t>(until - pending_->start, 0, 1 << 30));
  std::string problem = write(*pending_, delay);
  pending_.reset();
  return problem;
}

std::string GifRecorder::write(const Pending& p, int delay) {
  const std::size_t width = static_cast<std::size_t>(cols_) * cellW_;
  // One row of cells at a time, as the lines are asked for.
  std::vector<std::uint8_t> colours(width * static_cast<std::size_t>(cellH_));
  int drawnRow = -1;
  const GifRect r{p.cells.col * cellW_, p.cells.row * cellH_, p.cells.cols * cellW_,
                  p.cells.rows * cellH_};
  ++frames_;
  return writer_.addFrame(r, delay, [&](int y) {
    if (y / cellH_ != drawnRow) {
      drawnRow = y / cellH_;
      textRowColours(p.screen, drawnRow, p.blinkOn, colours.data());
    }
    return colours.data() + static_cast<std::size_t>(y % cellH_) * width;
  });
}

std::string GifRecorder::finish(const Frame& last, std::int64_t centis, int holdCentis,
                                bool blinkLoop) {
  std::string problem = show(last, centis);
  if (!problem.empty()) return problem;
  const CellRect blink = blinkLoop ? blinkingCells(last, rows_) : CellRect{};
  if (blink.empty()) {
    problem = flush(centis + holdCentis);
  } else if (frames_ == 0) {
    // The whole recording is this screen: the hidden half, then the
    // visible one over it, for ever.
    Pending hidden = *pending_;
    hidden.blinkOn = false;
    pending_.reset();
    problem = write(hidden, kBlinkPhaseCentis);
    if (problem.empty()) problem = write(Pending{last, blink, 0, true}, kBlinkPhaseCentis);
  } else {
    problem = flush(centis + kBlinkPhaseCentis);
    const auto pairs =
        std::max(1L, std::lround(static_cast<double>(holdCentis) / (2 * kBlinkPhaseCentis)));
    for (long i = 0; i < pairs && problem.empty(); ++i) {
      problem = write(Pending{last, blink, 0, false}, kBlinkPhaseCentis);
      if (problem.empty()) problem = write(Pending{last, blink, 0, true}, kBlinkPhaseCentis);
    }
  }
  return problem.empty() ? writer_.finish() : problem;
}

}  // namespace platform
