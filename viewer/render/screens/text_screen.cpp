#include "viewer/render/screens/text_screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/font_files.h"
#include "platform/video_bios.h"

namespace vorlan {

using platform::Machine;

namespace {

// Blanks of the surface's plane of exact colours: `count` cells from byte
// `at` of its cells, made where blanks have an exact colour of their own.
void blankExactCells(OffscreenCells& o, std::size_t at, std::size_t count, std::uint8_t attr,
                     const platform::ExactColours& blank) {
  if (o.exact.empty() && !blank.any()) return;
  o.exact.resize(o.cells.size() / 2);
  std::fill_n(o.exact.begin() + static_cast<std::ptrdiff_t>(at / 2), count,
              platform::ExactCell{blank, ' ', attr});
}

// The surface's bytes (and their exact colours) from `from` to `to`.
void moveSurface(OffscreenCells& o, std::size_t from, std::size_t to, std::size_t bytes) {
  std::memmove(o.cells.data() + to, o.cells.data() + from, bytes);
  if (!o.exact.empty())
    std::memmove(o.exact.data() + to / 2, o.exact.data() + from / 2,
                 bytes / 2 * sizeof(platform::ExactCell));
}

}  // namespace

void reachOffscreenRows(OffscreenCells& o, std::int64_t end) {
  const auto rowBytes = static_cast<std::int64_t>(std::max(o.rowBytes, 2));
  const auto size = static_cast<std::int64_t>(offscreenBytes(o));
  const int rows = static_cast<int>(std::min((end + rowBytes - 1) / rowBytes, size / rowBytes));
  if (rows <= o.rowsInUse) return;
  const std::size_t at = o.origin + static_cast<std::size_t>(o.rowsInUse * rowBytes);
  const auto count = static_cast<std::size_t>((rows - o.rowsInUse) * rowBytes / 2);
  platform::fillCells(o.cells.data() + at, count, ' ', o.blankAttribute);
  blankExactCells(o, at, count, o.blankAttribute, o.blankExact);
  o.rowsInUse = rows;
}

void settleOffscreenCells(OffscreenCells& o, bool reachedOnly) {
  std::size_t bytes = offscreenBytes(o);
  if (reachedOnly)
    bytes = std::min(bytes, static_cast<std::size_t>(std::max(o.rowsInUse, 1)) *
                                static_cast<std::size_t>(std::max(o.rowBytes, 2)));
  reachOffscreenRows(o, static_cast<std::int64_t>(bytes));
  if (o.origin > 0) moveSurface(o, o.origin, 0, bytes);
  o.origin = 0;
  o.cells.resize(bytes);
  if (!o.exact.empty()) o.exact.resize(bytes / 2);
}

namespace {

// The whole surface `lines` rows up by moving its origin into the room
// below it (the rows all filled in); false when there is no room for it.
bool scrollIntoRoom(OffscreenCells& o, int lines, std::uint8_t attr,
                    const platform::ExactColours& blank) {
  if (o.rows <= 0 || lines <= 0 || lines >= o.rows) return false;
  const std::size_t bytes = offscreenBytes(o);
  const std::size_t shift = static_cast<std::size_t>(lines) * static_cast<std::size_t>(o.rowBytes);
  if (o.origin + bytes + shift > o.cells.size()) {
    if (bytes + shift > o.cells.size()) return false;
    moveSurface(o, o.origin, 0, bytes);
    o.origin = 0;
  }
  o.origin += shift;
  platform::fillCells(o.cells.data() + o.origin + bytes - shift, shift / 2, ' ', attr);
  blankExactCells(o, o.origin + bytes - shift, shift / 2, attr, blank);
  return true;
}

// scrollCells on a plane of exact colours: `count` cells, rows `stride`
// cells apart from cell `base`; cells outside it read as none.
void scrollExactCells(platform::ExactCell* plane, std::int64_t count, std::int64_t base, int stride,
                      bool up, int lines, const platform::ExactCell& blank, int row1, int col1,
                      int row2, int col2) {
  const int height = row2 - row1 + 1;
  if (lines <= 0 || lines >= height) lines = height;
  const int width = col2 - col1 + 1;
  auto at = [&](int row, int c) -> platform::ExactCell* {
    const std::int64_t i = base + static_cast<std::int64_t>(row) * stride + col1 + c;
    return i >= 0 && i < count ? plane + i : nullptr;
  };
  auto copyRow = [&](int from, int to) {
    for (int c = 0; c < width; ++c)
      if (platform::ExactCell* d = at(to, c)) {
        const platform::ExactCell* s = at(from, c);
        *d = s ? *s : platform::ExactCell{};
      }
  };
  auto blankRow = [&](int row) {
    for (int c = 0; c < width; ++c)
      if (platform::ExactCell* d = at(row, c)) *d = blank;
  };
  platform::scrollRowByRow(up, lines, row1, row2, copyRow, blankRow);
}

}  // namespace

platform::ExactCell* exactPlane(Machine& m, const TextScreen& s, bool make) {
  if (s.offscreen) {
    OffscreenCells& o = *s.offscreen;
    if (o.exact.empty()) {
      if (!make) return nullptr;
      o.exact.resize(o.cells.size() / 2);
    }
    return o.exact.data() + o.origin / 2;
  }
  if (s.videoSegment != platform::kColourSegment) return nullptr;
  std::vector<platform::ExactCell>& plane = m.video.exactText;
  if (plane.empty()) {
    if (!make) return nullptr;
    plane.resize(platform::kColourTextSize / 2);
  }
  return plane.data();
}

void markExactCells(Machine& m, const TextScreen& s, std::int64_t offset, std::string_view chars,
                    std::size_t count, std::uint8_t attr, const platform::ExactColours& exact) {
  platform::ExactCell* plane = exactPlane(m, s, exact.any());
  std::uint32_t size = 0;
  screenCells(m, s, size);
  const std::size_t n = chars.size() * count;
  if (!plane || offset < 0 || chars.empty() ||
      static_cast<std::uint64_t>(offset) / 2 + n > size / 2)
    return;
  platform::ExactCell* cell = plane + offset / 2;
  for (std::size_t k = 0; k < n; ++k)
    cell[k] = platform::ExactCell{exact, static_cast<std::uint8_t>(chars[k % chars.size()]), attr};
}

void scrollExact(Machine& m, const TextScreen& s, std::int64_t base, int stride, bool up, int lines,
                 std::uint8_t attr, int row1, int col1, int row2, int col2,
                 const platform::ExactColours& blankExact) {
  platform::ExactCell* plane = exactPlane(m, s, blankExact.any());
  if (!plane || row2 < row1 || col2 < col1) return;
  std::uint32_t size = 0;
  screenCells(m, s, size);
  scrollExactCells(plane, size / 2, base / 2, stride / 2, up, lines,
                   platform::ExactCell{blankExact, ' ', attr}, row1, col1, row2, col2);
}

platform::ExactColours exactAt(Machine& m, const TextScreen& s, std::int64_t offset) {
  std::uint32_t size = 0;
  const std::uint8_t* cells = screenCells(m, s, size);
  const platform::ExactCell* plane = exactPlane(m, s, false);
  if (!plane || offset < 0 || offset + 1 >= static_cast<std::int64_t>(size)) return {};
  return platform::exactFor(plane[offset / 2], cells[offset], cells[offset + 1]);
}

void biosScroll(Machine& m, const TextScreen& s, bool up, int lines, int attr, int row1, int col1,
                int row2, int col2, const platform::ExactColours& blankExact) {
  std::uint32_t size = 0;
  std::uint8_t* cells = screenCells(m, s, size);
  int rows, cols;
  std::int64_t base;
  if (s.offscreen) {
    cols = std::max(1, s.rowStride / 2);
    rows = static_cast<int>(size / static_cast<std::uint32_t>(cols * 2));
    base = 0;
  } else {
    // The BIOS scrolls the displayed page of a text mode.
    if (!platform::isTextMode(m.video.mode)) return;
    cols = platform::textColumns(m);
    rows = platform::textRows(m);
    base = platform::displayedPageStart(m);
  }
  if (rows <= 0 || cols <= 0) return;
  row1 = std::clamp(row1, 0, rows - 1);
  row2 = std::clamp(row2, 0, rows - 1);
  col1 = std::clamp(col1, 0, cols - 1);
  col2 = std::clamp(col2, 0, cols - 1);
  if (s.offscreen) {
    OffscreenCells& o = *s.offscreen;
    const bool blanks = (lines & 0xFF) == 0 || (lines & 0xFF) > row2 - row1;
    if (blanks && col1 == 0 && col2 == cols - 1 && row2 == rows - 1 && row1 <= row2) {
      // Everything from row1 down blank: nothing to write now.
      reachCells(s, static_cast<std::int64_t>(row1) * o.rowBytes);
      o.rowsInUse = row1;
      o.blankAttribute = static_cast<std::uint8_t>(attr);
      o.blankExact = blankExact;
      platform::touchVideo(m);
      return;
    }
    reachCells(s, static_cast<std::int64_t>(row2 + 1) * o.rowBytes);
    if (up && row1 == 0 && row2 == rows - 1 && col1 == 0 && col2 == cols - 1 &&
        o.rowBytes == cols * 2 &&
        scrollIntoRoom(o, lines & 0xFF, static_cast<std::uint8_t>(attr), blankExact)) {
      platform::touchVideo(m);
      return;
    }
  }
  platform::scrollCells(cells, size, base, cols * 2, up, lines & 0xFF,
                        static_cast<std::uint8_t>(attr), row1, col1, row2, col2);
  scrollExact(m, s, base, cols * 2, up, lines & 0xFF, static_cast<std::uint8_t>(attr), row1, col1,
              row2, col2, blankExact);
  platform::touchVideo(m);
}

void fillRect(Machine& m, const TextScreen& s, const CellGrid& g, int col1, int row1, int col2,
              int row2, std::uint8_t ch, std::uint8_t attr, const platform::ExactColours& exact) {
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) putCell(m, s, g.cell(c, r), ch, attr, exact);
}

void moveCells(Machine& m, const TextScreen& s, std::int64_t from, std::int64_t to, int cells) {
  if (cells <= 0) return;
  std::uint32_t size = 0;
  std::uint8_t* mem = screenCells(m, s, size);
  std::int64_t bytes = static_cast<std::int64_t>(cells) * 2;
  if (!mem || from < 0 || to < 0 || from + bytes > size || to + bytes > size) return;
  reachCells(s, std::max(from, to) + bytes);
  std::memmove(mem + to, mem + from, static_cast<std::size_t>(bytes));
  if (platform::ExactCell* plane = exactPlane(m, s, false))
    std::memmove(plane + to / 2, plane + from / 2,
                 static_cast<std::size_t>(cells) * sizeof(platform::ExactCell));
  platform::touchVideo(m);
}

void createScrollback(ScrollbackBuffer& buffer, int capacity) {
  buffer.lines.assign(static_cast<std::size_t>(std::max(capacity, 0)) + 1, blankLine);
}

void initScreen(Machine& m, TextScreen& s) {
  s.attribute = kResetAttribute;
  s.exact = {};
  s.colourMap = kAnsiColours;
  s.monochrome = platform::getVideoMode(m) == 7;
  s.videoSegment = s.monochrome ? platform::kMonoSegment : platform::kColourSegment;
  s.crtPort = platform::biosWord(m, platform::kBdaCrtPort);
  setWindow(m, s, -1, -1, 0, 0, 0);
}

void setWindow(Machine& m, TextScreen& s, int page, int left, int top, int right, int bottom) {
  s.page = static_cast<std::int16_t>(page);
  if (page == -1)
    s.pageOffset = platform::biosWord(m, platform::kBdaPageStart);
  else
    s.pageOffset = page * platform::biosWord(m, platform::kBdaPageSize);
  int columns = platform::biosByte(m, platform::kBdaColumns);
  int rows = platform::biosByte(m, platform::kBdaRowsMinus1) + 1;
  if (left == -1) {
    s.winLeft = 1;
    s.winTop = 1;
    s.winRight = static_cast<std::int16_t>(columns);
    s.winBottom = static_cast<std::int16_t>(rows);
    s.rowStride = static_cast<std::int16_t>(2 * columns);
  } else {
    s.winLeft = static_cast<std::int16_t>(left);
    s.winTop = static_cast<std::int16_t>(top);
    s.winRight = static_cast<std::int16_t>(right);
    s.winBottom = static_cast<std::int16_t>(bottom);
  }
  s.cursorCol = s.savedCol = s.winLeft;
  s.cursorRow = s.savedRow = s.winTop;
  placeCursor(m, s);
}

void showArtCursor(Machine& m) { setCursor(m, true, 12, 13); }

void clampToWindow(const TextScreen& s, std::int16_t& col, std::int16_t& row) {
  if (col > s.winRight) col = s.winRight;
  if (col < s.winLeft) col = s.winLeft;
  if (row > s.winBottom) row = s.winBottom;
  if (row < s.winTop) row = s.winTop;
}

void clampCursor(std::int16_t& col, std::int16_t& row) {
  if (col > kPageCols) col = kPageCols;
  if (col < 1) col = 1;
  if (row > kPageRows) row = kPageRows;
  if (row < 1) row = 1;
}

void clearWindow(Machine& m, TextScreen& s) {
  blankWindow(m, s);
  s.cursorCol = s.winLeft;
  s.cursorRow = s.winTop;
  placeCursor(m, s);
}

void blankWindow(Machine& m, TextScreen& s) {
  if (s.page == -1) {
    biosScroll(m, s, true, 0, s.attribute, s.winTop - 1, s.winLeft - 1, s.winBottom - 1,
               s.winRight - 1, platform::ExactColours{0, s.exact.bg});
  } else {
    for (int r = s.winTop; r <= s.winBottom; ++r)
      for (int c = s.winLeft; c <= s.winRight; ++c)
        putCell(m, s, static_cast<std::int64_t>(r - 1) * s.rowStride + (c - 1) * 2 + s.pageOffset,
                ' ', kBlankAttribute);
  }
}

void scrollWindowUp(Machine& m, TextScreen& s) {
  biosScroll(m, s, true, 1, s.attribute, s.winTop - 1, s.winLeft - 1, s.winBottom - 1,
             s.winRight - 1, platform::ExactColours{0, s.exact.bg});
}

void scrollArea(Machine& m, TextScreen& s, int direction, int row1, int col1, int row2, int col2,
                int lines, int attr) {
  biosScroll(m, s, direction == 0, lines, attr & 0xFF, row1 - 1, col1 - 1, row2 - 1, col2 - 1);
}

void loadScreenFont(Machine& m, ViewerSettings& settings, int n) {
  if (n < 1 || n > 3) return;
  if (settings.startDirectory.empty()) settings.startDirectory = platform::currentDirectory(m.disk);
  std::string name = "vrl-fnt" + std::to_string(n) + ".bin";
  // A missing or short file keeps the font that is loaded.
  if (auto glyphs = platform::readFontFile(m.disk, settings.startDirectory, name))
    platform::loadUserFont(m, *glyphs);
}

namespace {

// One row (1-based) of a screen image, columns col1..col2, as block bytes.
std::vector<std::uint8_t> imageRow(const ScreenImage& image, int row, int col1, int col2) {
  auto first = image.begin() + (row - 1) * kRowBytes + (col1 - 1) * 2;
  auto last = image.begin() + (row - 1) * kRowBytes + col2 * 2;
  return std::vector<std::uint8_t>(first, last);
}

// Columns col1..col2 of the screen move up a row, and image row `row` comes
// in at the bottom.
void riseInto(Machine& m, const ScreenImage& image, int row, int col1, int col2) {
  scrollBlockUp(m, 1, col1, kScreenRows, col2, 1);
  restoreBlock(m, imageRow(image, row, col1, col2), kScreenRows, col1, kScreenRows, col2, 0);
}

// Columns col1..col2 of the screen move down a row, and image row `row`
// comes in at the top.
void dropInto(Machine& m, const ScreenImage& image, int row, int col1, int col2) {
  scrollBlockDown(m, 1, col1, kScreenRows, col2, 1);
  restoreBlock(m, imageRow(image, row, col1, col2), 1, col1, 1, col2, 0);
}

constexpr int kRevealStepDelay = 10;

}  // namespace

void revealFromBottom(Machine& m, const ScreenImage& image) {
  for (int i = 0; i < kScreenRows; ++i) {
    riseInto(m, image, i + 1, 1, kScreenCols);
    retraceDelay(m, kRevealStepDelay);
  }
}

void revealFromTop(Machine& m, const ScreenImage& image) {
  for (int i = 0; i < kScreenRows; ++i) {
    dropInto(m, image, i + 1, 1, kScreenCols);
    retraceDelay(m, kRevealStepDelay);
  }
}

void unsplitReveal(Machine& m, const ScreenImage& image) {
  // Four bands: the first and the third rise from the bottom, the second
  // and the fourth come down from the top.
  constexpr int kBands = 4;
  constexpr int kBandCols = kScreenCols / kBands;
  for (int i = 0; i < kScreenRows; ++i) {
    for (int band = 0; band < kBands; ++band) {
      const int col1 = band * kBandCols + 1, col2 = col1 + kBandCols - 1;
      if (band % 2 == 0)
        riseInto(m, image, i + 1, col1, col2);
      else
        dropInto(m, image, kScreenRows - i, col1, col2);
    }
    retraceDelay(m, kRevealStepDelay);
  }
}

}  // namespace vorlan
