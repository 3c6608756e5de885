// The overview's screen: every cell a block of 2x4 pixels in four strips
// (overview_pixels.h). It has no cells to erase, fill, move or scroll, so
// ESC [ K and a backspace leave the pixels as they are. Its rows go further
// than the text screen's: positions reach row 150, a wrap row 640 (and
// stays there); a line feed past row 440 slides the band away and starts a
// cleared screen at the top left, as a form feed does.
#include "platform/video_bios.h"
#include "viewer/render/engine.h"
#include "viewer/render/screens/art_feed.h"
#include "viewer/render/screens/overview_pixels.h"
#include "viewer/render/state/art_state.h"

namespace vorlan {
namespace {

struct OverviewScreen {
  using Coord = std::int16_t;
  static constexpr ReaderLane kLane = ReaderLane::Overview;
  static constexpr bool kInserts = false;

  Engine& e;

  Coord& col() { return e.mini.miniCol; }
  Coord& row() { return e.mini.miniRow; }
  std::int16_t& attribute() { return e.mini.miniAttribute; }
  std::int16_t& savedCol() { return e.screen.savedCol; }
  std::int16_t& savedRow() { return e.screen.savedRow; }
  static constexpr Edges edges() { return {1, 1, kMiniCols, kMiniPositionLimit}; }
  static constexpr int lowestRow() { return kMiniWrapLimit; }
  static constexpr LineEnd lineEnd(bool wrapped) {
    return wrapped ? LineEnd{kMiniWrapLimit, PastBottom::Stay}
                   : LineEnd{kMiniLastRow, PastBottom::Restart};
  }
  std::int16_t formFeedAttribute(std::int16_t) const { return kBlankAttribute; }
  bool monochrome() const { return e.screen.monochrome; }
  const AnsiColourMap& colours() const { return e.mini.colourMap; }
  // Its pace is a byte's, kept by the overview's reading loop.
  static constexpr bool paces() { return false; }
  void awaitCharacter() {}
  HeldOutput& held() { return e.drawing.expansion; }
  ReaderState* reader() { return &e.reader; }

  void put(std::string_view run, std::size_t) {
    const auto attr = static_cast<std::uint8_t>(e.mini.miniAttribute);
    for (std::size_t k = 0; k < run.size(); ++k)
      drawMiniCell(e, e.mini.miniCol + static_cast<int>(k), e.mini.miniRow,
                   static_cast<std::uint8_t>(run[k]), attr);
  }
  void putRepeated(std::string_view unit, int times) {
    const auto attr = static_cast<std::uint8_t>(e.mini.miniAttribute);
    const std::size_t n = unit.size() * static_cast<std::size_t>(times);
    for (std::size_t k = 0; k < n; ++k)
      drawMiniCell(e, e.mini.miniCol + static_cast<int>(k), e.mini.miniRow,
                   static_cast<std::uint8_t>(unit[k % unit.size()]), attr);
  }
  void fill(int, int, int, int, std::uint8_t, std::uint8_t) {}
  void scroll(int, int, int, int, int, bool, std::uint8_t) {}
  void move(int, int, int, int) {}
  // ESC [ J: black, the status area drawn again; the attribute stays.
  void clear() { clearOverview(e); }
  void scrollUp() {}
  void wipe() { bandWipe(e.machine); }
  void bell() { ringBell(e.machine); }
  void mode(std::uint8_t final, const SequenceParams& p) { applyMode(e.machine, final, p); }
  void settle() {}
};

}  // namespace

void feedMiniByte(Engine& e, std::uint8_t b) {
  const char c = static_cast<char>(b);
  readOnScreen<OverviewScreen>(e, nullptr, std::string_view(&c, 1));
}

ReadResult readOverviewArt(Engine& e, LineRule& rule, std::string_view bytes) {
  return readOnScreen<OverviewScreen>(e, &rule, bytes);
}

bool endOverviewArt(Engine& e, LineRule& rule) { return endOnScreen<OverviewScreen>(e, rule); }

}  // namespace vorlan
