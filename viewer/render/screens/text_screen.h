// The text screen the art is drawn on: the attribute byte, the drawing state
// (window, cursor, page), the scroll-back lines and the screen operations the
// interpreters call. Cells are written straight into text memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/exact_colour.h"
#include "platform/machine.h"
#include "platform/video_bios.h"
#include "viewer/console/console.h"
#include "viewer/render/reading/ansi_rules.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct TextScreen {
  std::int16_t attribute = kResetAttribute;
  // The exact colours art's 24-bit and 256-colour codes drew with, beside
  // the attribute that holds their nearest (platform/exact_colour.h).
  platform::ExactColours exact;
  std::int16_t winLeft = 1, winTop = 1, winRight = kScreenCols, winBottom = kScreenRows;
  std::int16_t cursorCol = 1, cursorRow = 1;  // absolute, 1-based
  std::int16_t savedCol = 1, savedRow = 1;    // ESC [ s, shared by every form
  std::int16_t page = -1;                     // -1: the displayed page
  std::int32_t pageOffset = 0;
  std::int16_t rowStride = kRowBytes;
  std::int32_t cellOffset = 0;
  std::uint16_t videoSegment = platform::kColourSegment;
  bool monochrome = false;
  std::uint16_t crtPort = 0x3D4;
  AnsiColourMap colourMap = kAnsiColours;

  // Where cells go. Null: the machine's text memory at videoSegment. A tool
  // that renders art taller than video memory holds points this at a
  // surface of its own; clears and scrolls then act on it instead of the
  // displayed page.
  struct OffscreenCells* offscreen = nullptr;
};

// A surface for art taller than video memory holds: rowBytes a row (the
// window's rowStride). Clearing it costs nothing however tall it is: the
// rows from rowsInUse down count as blanks in blankAttribute, whatever
// `cells` holds there, and are filled in when something first reaches
// them. rowsInUse is then also how far down the art has reached.
//
// With `rows` set, the surface is that many rows from byte `origin` of
// `cells`, and the rows of `cells` past them are room to scroll into: the
// whole surface scrolled up moves its origin down instead of moving every
// row, and goes back to the start of `cells` only when the room runs out.
// With `rows` 0 the surface is all of `cells`.
// Bytes a vector grows by without writing them first: a tall surface's
// rows are written when the art reaches them, and those it never reaches
// are never touched (nor take memory).
template <class T>
struct LeftUnwritten : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = LeftUnwritten<U>;
  };
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(at)) U;
    else
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

struct OffscreenCells {
  std::vector<std::uint8_t, LeftUnwritten<std::uint8_t>> cells;
  int rowBytes = kRowBytes;
  int rowsInUse = 0;
  std::uint8_t blankAttribute = kResetAttribute;
  int rows = 0;
  std::size_t origin = 0;
  // The exact colours of its cells, one for every two bytes of `cells`
  // (empty until art draws with one), and those of its blanks.
  std::vector<platform::ExactCell> exact;
  platform::ExactColours blankExact;
};

// The bytes of the surface, from cells.data() + origin.
inline std::size_t offscreenBytes(const OffscreenCells& o) {
  return o.rows > 0 ? static_cast<std::size_t>(o.rows) * static_cast<std::size_t>(o.rowBytes)
                    : o.cells.size();
}
// Fills in the rows of the surface before byte offset `end`.
void reachOffscreenRows(OffscreenCells& o, std::int64_t end);
// Every row filled in and the surface moved to the start of `cells`, which
// then holds the surface and nothing more; with `reachedOnly`, the rows the
// art reached and nothing more.
void settleOffscreenCells(OffscreenCells& o, bool reachedOnly = false);
// Before cells below byte offset `end` are written or read.
inline void reachCells(const TextScreen& s, std::int64_t end) {
  if (s.offscreen &&
      end > static_cast<std::int64_t>(s.offscreen->rowsInUse) * s.offscreen->rowBytes)
    reachOffscreenRows(*s.offscreen, end);
}

// One scroll-back line: 80 (character, attribute) cells, then 96 filler blanks.
using ScrollbackLine = std::array<std::uint8_t, 256>;

inline constexpr ScrollbackLine blankLine = [] {
  ScrollbackLine line{};
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = ' ';
  for (std::size_t i = 1; i < kRowBytes; i += 2) line[i] = kBlankAttribute;
  return line;
}();

// Lines 1 .. capacity; index 0 exists but is never used.
struct ScrollbackBuffer {
  std::vector<ScrollbackLine> lines;
  int capacity() const { return lines.empty() ? 0 : static_cast<int>(lines.size()) - 1; }
  ScrollbackLine& line(int i) { return lines.at(static_cast<std::size_t>(i)); }
};

// Creates the buffer once at start-up, every line blank.
void createScrollback(ScrollbackBuffer& buffer, int capacity);

// Attribute 7, colour map, segment from the BIOS mode, CRT port, then a
// full-screen window on the displayed page.
void initScreen(platform::Machine& m, TextScreen& s);
// page -1: the displayed page. left -1: the whole screen (and rowStride from
// the BIOS column count); otherwise the given window and rowStride kept.
// Cursor and saved position go to the window's top left.
void setWindow(platform::Machine& m, TextScreen& s, int page, int left, int top, int right,
               int bottom);
// The cursor shape art is drawn with: visible, scan lines 12-13.
void showArtCursor(platform::Machine& m);
// Cursor visible with scan lines 12-13; cellOffset from the cursor.
[[gnu::always_inline]] inline void placeCursor(platform::Machine& m, TextScreen& s) {
  // Art places the cursor at every line end and cursor code: the shape is
  // set only when something else has changed it, and the picture counts as
  // touched either way, as it did when the shape was set every time.
  const platform::VideoState& v = m.video;
  if (v.cursorHidden || v.cursorStart != 12 || v.cursorEnd != 13 ||
      v.biosData[platform::kBdaCursorShape] != 13 ||
      v.biosData[platform::kBdaCursorShape + 1] != 12)
    showArtCursor(m);
  else
    platform::touchVideo(m);
  s.cellOffset = (s.cursorCol - 1) * 2 + (s.cursorRow - 1) * s.rowStride + s.pageOffset;
}
void clampToWindow(const TextScreen& s, std::int16_t& col, std::int16_t& row);
// Against the fixed 80x24 page of the page form.
void clampCursor(std::int16_t& col, std::int16_t& row);
// Page -1: the window blanked in the current attribute; another page: every
// window cell (space, 3). The cursor goes to the window's top left.
void clearWindow(platform::Machine& m, TextScreen& s);
// The same, the cursor left where it is.
void blankWindow(platform::Machine& m, TextScreen& s);
// One line up; the new bottom row blank in the current attribute.
void scrollWindowUp(platform::Machine& m, TextScreen& s);
// BIOS scroll of a rectangle: direction 0 up, 1 down; lines 0 blanks it.
void scrollArea(platform::Machine& m, TextScreen& s, int direction, int row1, int col1, int row2,
                int col2, int lines, int attr);
// The BIOS rectangle scroll (0-based inclusive corners, clamped to the
// screen) done in place on the cells of the displayed page, or on the
// offscreen buffer when one is set. 0 lines blanks the rectangle. The
// cells' exact colours move with them; the blanks take `blankExact`.
void biosScroll(platform::Machine& m, const TextScreen& s, bool up, int lines, int attr, int row1,
                int col1, int row2, int col2, const platform::ExactColours& blankExact = {});
// Loads vrl-fnt<n>.bin (n = 1, 2, 3); a missing or short file keeps the font.
void loadScreenFont(platform::Machine& m, ViewerSettings& settings, int n);

// Full-screen transitions onto page 0.
void revealFromBottom(platform::Machine& m, const ScreenImage& image);
void revealFromTop(platform::Machine& m, const ScreenImage& image);
void unsplitReveal(platform::Machine& m, const ScreenImage& image);

// The text memory cells go to (the offscreen buffer when set) and its size.
inline std::uint8_t* screenCells(platform::Machine& m, const TextScreen& s, std::uint32_t& size) {
  if (s.offscreen) {
    size = static_cast<std::uint32_t>(offscreenBytes(*s.offscreen));
    return s.offscreen->cells.data() + s.offscreen->origin;
  }
  return platform::textMemory(m, s.videoSegment, size);
}

// Where the cells of a text form lie in memory: row 1, column 1 at byte
// `base`, rows `stride` bytes apart.
struct CellGrid {
  std::int64_t base;
  int stride;
  std::int64_t cell(int col, int row) const {
    return base + static_cast<std::int64_t>(row - 1) * stride +
           static_cast<std::int64_t>(col - 1) * 2;
  }
};
// Cells of a rectangle (both corners included) := (ch, attr).
void fillRect(platform::Machine& m, const TextScreen& s, const CellGrid& g, int col1, int row1,
              int col2, int row2, std::uint8_t ch, std::uint8_t attr,
              const platform::ExactColours& exact = {});
// Moves `cells` cells of memory from one offset to another (overlap allowed),
// their exact colours with them; nothing happens unless both ranges lie in
// the memory.
void moveCells(platform::Machine& m, const TextScreen& s, std::int64_t from, std::int64_t to,
               int cells);

// The plane of exact colours beside the cells a screen writes (those of
// screenCells, a cell for every two bytes), made on the first exact colour
// (`make`): null while there is none, and for monochrome text memory.
platform::ExactCell* exactPlane(platform::Machine& m, const TextScreen& s, bool make);
// Cells from byte offset `offset` on, as (ch, attr) were just written there
// `count` times from `chars` (a unit repeated), take the exact colours
// `exact`; where there is no plane and nothing exact, nothing is done.
void markExactCells(platform::Machine& m, const TextScreen& s, std::int64_t offset,
                    std::string_view chars, std::size_t count, std::uint8_t attr,
                    const platform::ExactColours& exact);
inline bool hasExactPlane(const platform::Machine& m, const TextScreen& s) {
  return s.offscreen ? !s.offscreen->exact.empty() : !m.video.exactText.empty();
}
[[gnu::always_inline]] inline void markExact(platform::Machine& m, const TextScreen& s,
                                             std::int64_t offset, std::string_view chars,
                                             std::size_t count, std::uint8_t attr,
                                             const platform::ExactColours& exact) {
  if (exact.any() || hasExactPlane(m, s)) [[unlikely]]
    markExactCells(m, s, offset, chars, count, attr, exact);
}
// What platform::scrollCells did to the screen's cells (rows `stride` bytes
// apart from byte `base`, 0-based corners inside the grid), done to their
// exact colours; the blanks take `blankExact`.
void scrollExact(platform::Machine& m, const TextScreen& s, std::int64_t base, int stride, bool up,
                 int lines, std::uint8_t attr, int row1, int col1, int row2, int col2,
                 const platform::ExactColours& blankExact = {});
// The exact colours of a cell, where it still holds what they were written
// with.
platform::ExactColours exactAt(platform::Machine& m, const TextScreen& s, std::int64_t offset);

// Writes one cell at a byte offset; offsets outside the memory are dropped.
inline void putCell(platform::Machine& m, const TextScreen& s, std::int64_t offset, std::uint8_t ch,
                    std::uint8_t attr, const platform::ExactColours& exact = {}) {
  std::uint32_t size = 0;
  std::uint8_t* cells = screenCells(m, s, size);
  if (offset < 0 || offset + 1 >= static_cast<std::int64_t>(size)) return;
  reachCells(s, offset + 2);
  cells[offset] = ch;
  cells[offset + 1] = attr;
  const char c = static_cast<char>(ch);
  markExact(m, s, offset, std::string_view(&c, 1), 1, attr, exact);
  platform::touchVideo(m);
}

}  // namespace vorlan
