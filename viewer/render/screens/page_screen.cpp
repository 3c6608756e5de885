// The page form's screen, as the scroll-back review fills it: the fixed
// 80x24 page (rows 1-24 of video page 0) with a cursor of its own, no delay
// and no insert mode. Output that passes below row 24 answers "page full";
// what was still to draw then is held back and drawn first on the next page,
// before the input that waited behind it.
#include "platform/video_bios.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/engine.h"
#include "viewer/render/screens/art_feed.h"
#include "viewer/render/state/art_state.h"

namespace vorlan {
namespace {

// The page's cells: video page 0, rows kRowBytes apart.
constexpr CellGrid kPageGrid{0, kRowBytes};

struct PageScreen {
  using Coord = std::int16_t;
  static constexpr ReaderLane kLane = ReaderLane::Page;
  static constexpr bool kInserts = false;

  Engine& e;

  Coord& col() { return e.page.col; }
  Coord& row() { return e.page.row; }
  std::int16_t& attribute() { return e.screen.attribute; }
  std::int16_t& savedCol() { return e.screen.savedCol; }
  std::int16_t& savedRow() { return e.screen.savedRow; }
  static constexpr Edges edges() { return {1, 1, kPageCols, kPageRows}; }
  static constexpr int lowestRow() { return kPageRows; }
  static constexpr LineEnd lineEnd(bool) { return {kPageRows, PastBottom::Full}; }
  std::int16_t formFeedAttribute(std::int16_t) const { return kBlankAttribute; }
  bool monochrome() const { return e.screen.monochrome; }
  const AnsiColourMap& colours() const { return e.screen.colourMap; }
  static constexpr bool paces() { return false; }
  void awaitCharacter() {}
  HeldOutput& held() { return e.page.held; }
  ReaderState* reader() { return &e.reader; }

  platform::ExactColours& exact() { return e.screen.exact; }
  bool brightBackgrounds() const { return !e.machine.video.blinkEnabled; }

  void put(std::string_view run, std::size_t) {
    const auto attr = static_cast<std::uint8_t>(e.screen.attribute);
    for (std::size_t k = 0; k < run.size(); ++k)
      putCell(e.machine, e.screen, kPageGrid.cell(e.page.col + static_cast<int>(k), e.page.row),
              static_cast<std::uint8_t>(run[k]), attr, e.screen.exact);
  }
  void putRepeated(std::string_view unit, int times) {
    const auto attr = static_cast<std::uint8_t>(e.screen.attribute);
    const std::size_t n = unit.size() * static_cast<std::size_t>(times);
    for (std::size_t k = 0; k < n; ++k)
      putCell(e.machine, e.screen, kPageGrid.cell(e.page.col + static_cast<int>(k), e.page.row),
              static_cast<std::uint8_t>(unit[k % unit.size()]), attr, e.screen.exact);
  }
  void fill(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t attr,
            const platform::ExactColours& exact = {}) {
    fillRect(e.machine, e.screen, kPageGrid, col1, row1, col2, row2, ch, attr, exact);
  }
  // On the page's own cells, whichever page is displayed.
  void scroll(int col1, int row1, int col2, int row2, int lines, bool up, std::uint8_t attr) {
    std::uint32_t size = 0;
    std::uint8_t* mem = screenCells(e.machine, e.screen, size);
    reachCells(e.screen, kPageRows * kRowBytes);
    platform::scrollCells(mem, size, 0, kRowBytes, up, lines, attr, row1 - 1, col1 - 1, row2 - 1,
                          col2 - 1);
    scrollExact(e.machine, e.screen, 0, kRowBytes, up, lines, attr, row1 - 1, col1 - 1, row2 - 1,
                col2 - 1);
    platform::touchVideo(e.machine);
  }
  void move(int row, int fromCol, int toCol, int cells) {
    moveCells(e.machine, e.screen, kPageGrid.cell(fromCol, row), kPageGrid.cell(toCol, row), cells);
  }
  // Rows 1-24 blank in attribute 3, whatever the attribute.
  void clear() { fill(1, 1, kPageCols, kPageRows, ' ', kBlankAttribute); }
  void scrollUp() {}
  void wipe() {}
  void bell() { ringBell(e.machine); }
  void mode(std::uint8_t final, const SequenceParams& p) { applyMode(e.machine, final, p); }
  void settle() {}
};

// Bytes through the reader onto the page; true when the page is full.
ReadResult pageReading(Engine& e, std::string_view bytes) {
  return readOnScreen<PageScreen>(e, nullptr, bytes);
}

// What the page held back, then the input that waited behind it; true when
// the page filled up again.
bool drainAll(Engine& e) {
  ReaderState& st = e.reader;
  for (;;) {
    PageScreen screen{e};
    ArtState<PageScreen> state(screen, e.drawing);
    if (state.drawHeld()) return true;
    if (st.heldPos >= st.heldInput.size()) {
      st.heldInput.clear();
      st.heldPos = 0;
      return false;
    }
    const char b = st.heldInput[st.heldPos++];
    if (pageReading(e, std::string_view(&b, 1)).stop == ReadStop::Full) return true;
  }
}

// A cursor another road left outside the page is put back on it.
void keepCursorOnPage(Engine& e) { clampCursor(e.page.col, e.page.row); }

}  // namespace

bool feedPageByte(Engine& e, std::uint8_t b) {
  keepCursorOnPage(e);
  if (pagePending(e) && drainAll(e)) {
    e.reader.heldInput.push_back(static_cast<char>(b));
    return true;
  }
  const char c = static_cast<char>(b);
  return pageReading(e, std::string_view(&c, 1)).stop == ReadStop::Full;
}

bool flushPagePending(Engine& e) {
  if (!pagePending(e)) return false;
  keepCursorOnPage(e);
  return drainAll(e);
}

bool pagePending(const Engine& e) {
  return e.page.held.any() || e.reader.heldPos < e.reader.heldInput.size();
}

void dropPagePending(Engine& e) {
  e.page.held.clear();
  e.reader.heldInput.clear();
  e.reader.heldPos = 0;
}

// Drawn with no wait of a delay level; a modem's line brings each byte in
// as it does for the window.
ReadResult readPageArt(Engine& e, LineRule& rule, std::string_view bytes) {
  keepCursorOnPage(e);
  return readAtLinePace(
      e.machine, e.drawing.line, characterWait(e.settings).byteNanos, bytes,
      [&](std::string_view some) { return readOnScreen<PageScreen>(e, &rule, some); });
}

bool endPageArt(Engine& e, LineRule& rule) { return endOnScreen<PageScreen>(e, rule); }

bool collectingPageArt(const Engine& e) { return tokens::collecting(e.reader, e.reader.escState); }

}  // namespace vorlan
