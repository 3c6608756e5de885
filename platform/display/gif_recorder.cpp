#include "platform/display/gif_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "platform/display/png_writer.h"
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

// The exact colours of cell `i` of `f`: none where the frame keeps none.
ExactColours exactAt(const Frame& f, std::size_t i) {
  return i < f.exact.size() ? f.exact[i] : ExactColours{};
}

// The cells of the first `rows` rows of `f` that differ from `before`, in
// character, attribute or exact colours.
CellRect changedCells(const Frame& before, const Frame& f, int rows) {
  CellRect r;
  const std::size_t cols = static_cast<std::size_t>(f.cols), rowBytes = cols * 2;
  const bool exact = !before.exact.empty() || !f.exact.empty();
  for (int row = 0; row < rows; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * cols;
    const std::uint8_t* a = before.cells.data() + at * 2;
    const std::uint8_t* b = f.cells.data() + at * 2;
    auto same = [&](int col) {
      const auto i = static_cast<std::size_t>(col);
      return a[i * 2] == b[i * 2] && a[i * 2 + 1] == b[i * 2 + 1] &&
             (!exact || exactAt(before, at + i) == exactAt(f, at + i));
    };
    if (!exact && std::equal(a, a + rowBytes, b)) continue;
    int first = 0;
    while (first < f.cols && same(first)) ++first;
    if (first == f.cols) continue;
    int last = f.cols - 1;
    while (same(last)) --last;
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

ScreenLook textLook(const Frame& like) {
  ScreenLook look;
  look.cellWidth = textCellWidth(like);
  look.cellHeight = textCellHeight(like);
  for (const auto& colour : textColours(like)) look.colours.push_back(colour);
  if (like.exact.empty()) {
    look.paintRow = [](const Frame& f, int row, bool blinkOn, std::uint8_t* out) {
      textRowColours(f, row, blinkOn, out);
    };
    return look;
  }
  // Exact colours take the rest of the table, those of the most cells
  // first; any other is drawn in the nearest colour of the table.
  std::map<Rgb, std::size_t> uses;
  for (const ExactColours& exact : like.exact)
    for (std::uint32_t c : {exact.fg, exact.bg})
      if (c) ++uses[rgbOf(c)];
  std::vector<std::pair<std::size_t, Rgb>> byUse;
  for (const auto& [rgb, count] : uses) byUse.emplace_back(count, rgb);
  std::stable_sort(byUse.begin(), byUse.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < byUse.size() && look.colours.size() < kMaxGifColours; ++i) {
    const Rgb rgb = byUse[i].second;
    look.colours.push_back({static_cast<std::uint8_t>(rgb >> 16),
                            static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
  }
  auto table = std::make_shared<const std::vector<GifColour>>(look.colours);
  auto entries = std::make_shared<std::map<Rgb, std::uint8_t>>();
  auto entryOf = [table, entries](Rgb rgb) {
    const auto known = entries->find(rgb);
    if (known != entries->end()) return known->second;
    std::size_t best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < table->size(); ++i) {
      const GifColour& c = (*table)[i];
      const int d = rgbDistance(rgb, static_cast<Rgb>(c[0] << 16 | c[1] << 8 | c[2]));
      if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return (*entries)[rgb] = static_cast<std::uint8_t>(best);
  };
  look.paintRow = [entryOf](const Frame& f, int row, bool blinkOn, std::uint8_t* out) {
    textRowColours(f, row, blinkOn, out, true);
    if (f.exact.empty()) return;
    const std::size_t cellW = static_cast<std::size_t>(textCellWidth(f));
    const std::size_t width = static_cast<std::size_t>(f.cols) * cellW;
    const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(f.cols);
    const std::size_t pixels = width * static_cast<std::size_t>(textCellHeight(f));
    for (std::size_t p = 0; p < pixels; ++p) {
      if (out[p] < kExactForeground) continue;
      const ExactColours& exact = f.exact[first + p % width / cellW];
      out[p] = entryOf(rgbOf(out[p] == kExactForeground ? exact.fg : exact.bg));
    }
  };
  return look;
}

CellRect blinkingCells(const Frame& f, int rows, const ScreenLook& look) {
  CellRect r;
  if (f.graphics) return r;
  const auto cellW = static_cast<std::size_t>(look.cellWidth);
  const std::size_t width = static_cast<std::size_t>(f.cols) * cellW;
  std::vector<std::uint8_t> shown, hidden;
  for (int row = 0; row < std::min(rows, f.rows); ++row) {
    // Only attribute bit 7 blinks: a row without it is not drawn.
    const std::uint8_t* cells = f.cells.data() + static_cast<std::size_t>(row) * f.cols * 2;
    bool any = false;
    for (int col = 0; col < f.cols && !any; ++col) any = (cells[col * 2 + 1] & 0x80) != 0;
    if (!any) continue;
    shown.resize(width * static_cast<std::size_t>(look.cellHeight));
    hidden.resize(shown.size());
    look.paintRow(f, row, true, shown.data());
    look.paintRow(f, row, false, hidden.data());
    for (int col = 0; col < f.cols; ++col) {
      bool differs = false;
      for (std::size_t at = col * cellW; at < shown.size() && !differs; at += width)
        differs = !std::equal(&shown[at], &shown[at] + cellW, &hidden[at]);
      if (differs) takeIn(r, col, row);
    }
  }
  return r;
}

std::string GifRecorder::open(const std::string& path, const Frame& like, int rows, bool loops,
                              ScreenLook look, int lines) {
  cols_ = like.cols;
  rows_ = std::clamp(rows, 1, like.rows);
  charHeight_ = like.charHeight;
  dots_ = like.dots;
  cellW_ = look.cellWidth;
  cellH_ = look.cellHeight;
  lines_ = lines > 0 ? lines : rows_ * cellH_;
  look_ = std::move(look);
  return writer_.open(path, cols_ * cellW_, lines_, loops, look_.colours);
}

int GifRecorder::pictureLine(int drawn) const {
  const long long all = static_cast<long long>(rows_) * cellH_;
  return static_cast<int>((drawn * static_cast<long long>(lines_) + all - 1) / all);
}

int GifRecorder::drawnLine(int y) const { return drawnLineOf(y, rows_ * cellH_, lines_); }

std::string GifRecorder::show(const Frame& f, std::int64_t centis) {
  if (f.graphics || f.cols != cols_ || f.rows < rows_ || f.charHeight != charHeight_ ||
      f.dots != dots_ || f.cells.size() < static_cast<std::size_t>(cols_) * f.rows * 2)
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
  // The picture's lines that show the cells' lines (at least one, should
  // the picture be shorter than the rows).
  const int top = std::min(pictureLine(p.cells.row * cellH_), lines_ - 1);
  const int bottom = std::max(pictureLine((p.cells.row + p.cells.rows) * cellH_), top + 1);
  const GifRect r{p.cells.col * cellW_, top, p.cells.cols * cellW_, bottom - top};
  // One row of cells at a time, as it is now and as it was.
  std::vector<std::uint8_t> now(rowPixels), was(p.before ? rowPixels : 0), line(width);
  auto drawRow = [&](int row) {
    look_.paintRow(p.after.screen, row, p.after.blinkOn, now.data());
    if (p.before) look_.paintRow(p.before->screen, row, p.before->blinkOn, was.data());
  };
  // The pixels that stay as they were go in a colour the changed ones do
  // not use, made transparent; runs of it pack well.
  int transparent = -1;
  if (p.before) {
    std::array<bool, kMaxGifColours> used{};
    const auto table =
        static_cast<std::size_t>(gifTableSize(static_cast<int>(look_.colours.size())));
    for (int row = p.cells.row; row < p.cells.row + p.cells.rows; ++row) {
      drawRow(row);
      for (std::size_t l = 0; l < static_cast<std::size_t>(cellH_); ++l)
        for (int x = r.x; x < r.x + r.width; ++x) {
          const std::size_t i = l * width + static_cast<std::size_t>(x);
          if (now[i] != was[i]) used[now[i]] = true;
        }
    }
    const auto unused =
        std::find(used.begin(), used.begin() + static_cast<std::ptrdiff_t>(table), false);
    if (unused != used.begin() + static_cast<std::ptrdiff_t>(table))
      transparent = static_cast<int>(unused - used.begin());
  }
  int drawnRow = -1;
  ++frames_;
  return writer_.addFrame(r, delay, transparent, [&](int y) {
    const int from = drawnLine(y);
    if (from / cellH_ != drawnRow) {
      drawnRow = from / cellH_;
      drawRow(drawnRow);
    }
    const std::size_t at = static_cast<std::size_t>(from % cellH_) * width;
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
    // The finished screen stays for the hold, and its last moments are one
    // blink, the two halves over the blinking cells only; the GIF starting
    // over brings the blink round again. One pair, however long the hold,
    // so a large blinking area is written twice, not for every blink.
    problem = flush(centis + std::max(kBlinkPhaseCentis, holdCentis - 2 * kBlinkPhaseCentis));
    if (problem.empty()) problem = write(blinkPhase(last, blink, false), kBlinkPhaseCentis);
    if (problem.empty()) problem = write(blinkPhase(last, blink, true), kBlinkPhaseCentis);
  }
  return problem.empty() ? writer_.finish() : problem;
}

}  // namespace platform
