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

// The cells of the first `rows` rows of `f` that differ from `before`.
CellRect changedCells(const Frame& before, const Frame& f, int rows) {
  CellRect r;
  const std::size_t rowBytes = static_cast<std::size_t>(f.cols) * 2;
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* a = before.cells.data() + row * rowBytes;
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

GifRecorder::Pending GifRecorder::blinkPhase(const Frame& screen, const CellRect& blink,
                                             bool visible) {
  return Pending{Shown{screen, visible}, Shown{screen, !visible}, blink, 0};
}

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
  return writer_.open(path, cols_ * cellW_, rows_ * cellH_, loops);
}

std::string GifRecorder::show(const Frame& f, std::int64_t centis) {
  if (f.graphics || f.cols != cols_ || f.rows < rows_ || textCellWidth(f) != cellW_ ||
      textCellHeight(f) != cellH_ || f.cells.size() < static_cast<std::size_t>(cols_) * f.rows * 2)
    return "a screen of another shape than the picture's";
  // The first screen is drawn whole: a GIF's own background is not shown
  // alike everywhere. So is a screen in another font.
  CellRect changed = !latest_ || f.font != latest_->font ? CellRect{0, 0, cols_, rows_}
                                                         : changedCells(*latest_, f, rows_);
  if (changed.empty()) return "";
  std::string problem = flush(centis);
  std::optional<Shown> before;
  if (latest_) before = Shown{std::move(*latest_), true};
  latest_ = f;
  pending_ = Pending{Shown{f, true}, std::move(before), changed, centis};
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
  const std::size_t rowPixels = width * static_cast<std::size_t>(cellH_);
  const GifRect r{p.cells.col * cellW_, p.cells.row * cellH_, p.cells.cols * cellW_,
                  p.cells.rows * cellH_};
  // One row of cells at a time, as it is now and as it was.
  std::vector<std::uint8_t> now(rowPixels), was(p.before ? rowPixels : 0), line(width);
  auto drawRow = [&](int row) {
    textRowColours(p.after.screen, row, p.after.blinkOn, now.data());
    if (p.before) textRowColours(p.before->screen, row, p.before->blinkOn, was.data());
  };
  // The pixels that stay as they were go in a colour the changed ones do
  // not use, made transparent; runs of it pack well.
  int transparent = -1;
  if (p.before) {
    std::array<bool, 16> used{};
    for (int row = p.cells.row; row < p.cells.row + p.cells.rows; ++row) {
      drawRow(row);
      for (std::size_t l = 0; l < static_cast<std::size_t>(cellH_); ++l)
        for (int x = r.x; x < r.x + r.width; ++x) {
          const std::size_t i = l * width + static_cast<std::size_t>(x);
          if (now[i] != was[i]) used[now[i] & 15] = true;
        }
    }
    const auto unused = std::find(used.begin(), used.end(), false);
    if (unused != used.end()) transparent = static_cast<int>(unused - used.begin());
  }
  int drawnRow = -1;
  ++frames_;
  return writer_.addFrame(r, delay, transparent, [&](int y) {
    if (y / cellH_ != drawnRow) {
      drawnRow = y / cellH_;
      drawRow(drawnRow);
    }
    const std::size_t at = static_cast<std::size_t>(y % cellH_) * width;
    if (transparent < 0) return static_cast<const std::uint8_t*>(now.data() + at);
    for (int x = r.x; x < r.x + r.width; ++x) {
      const std::size_t i = at + static_cast<std::size_t>(x);
      line[static_cast<std::size_t>(x)] =
          now[i] == was[i] ? static_cast<std::uint8_t>(transparent) : now[i];
    }
    return static_cast<const std::uint8_t*>(line.data());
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
    hidden.after.blinkOn = false;
    pending_.reset();
    problem = write(hidden, kBlinkPhaseCentis);
    if (problem.empty()) problem = write(blinkPhase(last, blink, true), kBlinkPhaseCentis);
  } else {
    problem = flush(centis + kBlinkPhaseCentis);
    const auto pairs =
        std::max(1L, std::lround(static_cast<double>(holdCentis) / (2 * kBlinkPhaseCentis)));
    for (long i = 0; i < pairs && problem.empty(); ++i) {
      problem = write(blinkPhase(last, blink, false), kBlinkPhaseCentis);
      if (problem.empty()) problem = write(blinkPhase(last, blink, true), kBlinkPhaseCentis);
    }
  }
  return problem.empty() ? writer_.finish() : problem;
}

}  // namespace platform
