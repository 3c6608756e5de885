// The window form's screen: the text screen's window, where the program's
// own screens and the 25- and 50-line views draw. Its cells go straight into
// text memory at the cursor's cell offset, runs in one go; past its bottom
// the window scrolls up; each drawn character waits the viewer's delay, or
// each byte the modem's line.
#include "platform/video_bios.h"
#include "viewer/render/engine.h"
#include "viewer/render/screens/art_feed.h"
#include "viewer/render/state/art_state.h"

namespace vorlan {
namespace {

struct WindowScreen {
  using Coord = std::int16_t;
  static constexpr ReaderLane kLane = ReaderLane::Window;
  static constexpr bool kInserts = true;

  Engine& e;

  Coord& col() { return e.screen.cursorCol; }
  Coord& row() { return e.screen.cursorRow; }
  std::int16_t& attribute() { return e.screen.attribute; }
  std::int16_t& savedCol() { return e.screen.savedCol; }
  std::int16_t& savedRow() { return e.screen.savedRow; }
  Edges edges() const {
    const TextScreen& s = e.screen;
    return {s.winLeft, s.winTop, s.winRight, s.winBottom};
  }
  int lowestRow() const { return e.screen.winBottom; }
  LineEnd lineEnd(bool) const { return {e.screen.winBottom, PastBottom::Scroll}; }
  std::int16_t formFeedAttribute(std::int16_t) const { return kBlankAttribute; }
  bool monochrome() const { return e.screen.monochrome; }
  const AnsiColourMap& colours() const { return e.screen.colourMap; }
  bool paces() const { return characterWait(e.settings).units > 0; }
  // Asked again for every character: a delay changed in the middle of a
  // file counts from the next one.
  void awaitCharacter() { waitCharacter(e.machine, characterWait(e.settings)); }
  HeldOutput& held() { return e.drawing.expansion; }
  ReaderState* reader() { return &e.reader; }
  platform::ExactColours& exact() { return e.screen.exact; }
  bool brightBackgrounds() const { return !e.machine.video.blinkEnabled; }

  // At the cursor's cell: in one go where all of the run lies in the
  // memory, else cell by cell (those outside it are dropped).
  [[gnu::always_inline]] void put(std::string_view run, std::size_t readable) {
    TextScreen& s = e.screen;
    const std::size_t count = run.size();
    std::uint32_t size = 0;
    std::uint8_t* mem = screenCells(e.machine, s, size);
    if (!mem || s.cellOffset < 0 || static_cast<std::uint64_t>(s.cellOffset) + 2 * count > size)
        [[unlikely]] {
      putRepeatedCellByCell(run, 1);
    } else {
      reachCells(s, s.cellOffset + static_cast<std::int64_t>(2 * count));
      platform::copyRun(mem + s.cellOffset, mem + size, run, readable,
                        static_cast<std::uint8_t>(s.attribute));
      markExact(e.machine, s, s.cellOffset, run, 1, static_cast<std::uint8_t>(s.attribute),
                s.exact);
      platform::touchVideo(e.machine);
    }
    s.cellOffset += static_cast<std::int32_t>(2 * count);
  }
  // A unit repeated: one character (^Y) in one go, a pattern cell by cell.
  [[gnu::always_inline]] void putRepeated(std::string_view unit, int times) {
    TextScreen& s = e.screen;
    const auto attr = static_cast<std::uint8_t>(s.attribute);
    const std::size_t n = unit.size() * static_cast<std::size_t>(times);
    std::uint32_t size = 0;
    std::uint8_t* mem = screenCells(e.machine, s, size);
    if (!mem || s.cellOffset < 0 || static_cast<std::uint64_t>(s.cellOffset) + 2 * n > size)
        [[unlikely]] {
      putRepeatedCellByCell(unit, times);
    } else {
      reachCells(s, s.cellOffset + static_cast<std::int64_t>(2 * n));
      std::uint8_t* cell = mem + s.cellOffset;
      if (unit.size() == 1) {
        platform::fillRun(cell, mem + size, n, static_cast<std::uint8_t>(unit[0]), attr);
      } else {
        for (int k = 0; k < times; ++k) {
          for (char c : unit) {
            *cell++ = static_cast<std::uint8_t>(c);
            *cell++ = attr;
          }
        }
      }
      markExact(e.machine, s, s.cellOffset, unit, static_cast<std::size_t>(times), attr, s.exact);
      platform::touchVideo(e.machine);
    }
    s.cellOffset += static_cast<std::int32_t>(2 * n);
  }
  // Where the memory does not hold them all: those outside it are dropped.
  [[gnu::noinline]] void putRepeatedCellByCell(std::string_view unit, int times) {
    const auto attr = static_cast<std::uint8_t>(e.screen.attribute);
    std::int64_t at = e.screen.cellOffset;
    for (int k = 0; k < times; ++k)
      for (char c : unit) {
        putCell(e.machine, e.screen, at, static_cast<std::uint8_t>(c), attr, e.screen.exact);
        at += 2;
      }
  }
  CellGrid grid() const { return {e.screen.pageOffset, e.screen.rowStride}; }
  void fill(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t attr,
            const platform::ExactColours& exact = {}) {
    fillRect(e.machine, e.screen, grid(), col1, row1, col2, row2, ch, attr, exact);
  }
  // Through the BIOS, as the window's own scrolls go.
  void scroll(int col1, int row1, int col2, int row2, int lines, bool up, std::uint8_t attr) {
    scrollArea(e.machine, e.screen, up ? 0 : 1, row1, col1, row2, col2, lines, attr);
  }
  void move(int row, int fromCol, int toCol, int cells) {
    moveCells(e.machine, e.screen, grid().cell(fromCol, row), grid().cell(toCol, row), cells);
  }
  void clear() { blankWindow(e.machine, e.screen); }
  void scrollUp() { scrollWindowUp(e.machine, e.screen); }
  void wipe() {}
  void bell() { ringBell(e.machine); }
  void mode(std::uint8_t final, const SequenceParams& p) { applyMode(e.machine, final, p); }
  // The cursor shows where it now is.
  [[gnu::always_inline]] void settle() { placeCursor(e.machine, e.screen); }
};

}  // namespace

void feedByte(Engine& e, std::uint8_t b) {
  const char c = static_cast<char>(b);
  feedText(e, std::string_view(&c, 1));
}

namespace {

// A reading on the window, each byte waiting for the line when a modem's
// line paces the drawing.
ReadResult windowReading(Engine& e, LineRule* rule, std::string_view bytes) {
  return readAtLinePace(
      e.machine, e.drawing.line, characterWait(e.settings).byteNanos, bytes,
      [&](std::string_view some) { return readOnScreen<WindowScreen>(e, rule, some); });
}

}  // namespace

void feedText(Engine& e, std::string_view text) { windowReading(e, nullptr, text); }

ReadResult readWindowArt(Engine& e, LineRule& rule, std::string_view bytes) {
  return windowReading(e, &rule, bytes);
}

bool endWindowArt(Engine& e, LineRule& rule) { return endOnScreen<WindowScreen>(e, rule); }

}  // namespace vorlan
