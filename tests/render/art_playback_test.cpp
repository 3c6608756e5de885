// A piece drawn on the virtual clock at a modem's pace or a delay level,
// looked at as it is drawn.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "render/art_streams.h"
#include "viewer/render/art_playback.h"
#include "viewer/render/art_render.h"
#include "viewer/render/modem_pace.h"

namespace {

// The first row's text at each look, a look every `period` nanoseconds.
class RowWatcher : public vorlan::ArtWatcher {
 public:
  explicit RowWatcher(std::int64_t period) : period_(period) {}
  std::int64_t nextLook() const override { return next_ * period_; }
  void look(std::int64_t nanos, const vorlan::ArtWindow& window) override {
    const std::vector<std::uint8_t> cells = vorlan::windowCells(window);
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>(cells[c * 2]);
    seen.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    looks.push_back(next_);
    next_ = (nanos + period_ - 1) / period_;
  }
  std::vector<std::string> seen;
  std::vector<std::int64_t> looks;

 private:
  std::int64_t period_;
  std::int64_t next_ = 0;
};

vorlan::RenderedArt play(const std::string& art, const vorlan::ArtPlayback& playback,
                         bool avatarCodes = false) {
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(art);
  reader.avatarCodes = avatarCodes;
  return vorlan::renderArt(reader, 25, "", false, &playback);
}

constexpr std::int64_t kMs = 1'000'000;
// The wait of the viewer's delay level before a drawn character:
// retraceDelay (level - 1), that is level x 25 retrace pulses.
std::int64_t delayNanos(int level, int characters) {
  return (static_cast<std::int64_t>(level) * 25 * characters * 1'000'000'000 + 31468) / 31469;
}

TEST(ArtPlayback, EachCharacterShowsWhenThePaceBringsIt) {
  struct Case {
    const char* name;
    int bps, delay;
    std::int64_t period;
    std::vector<std::string> seen;  // at the looks 0, 1, 2 ... while drawing
    std::int64_t playNanos;
  } cases[] = {
      // 30 characters a second: three by each look. The line end the view
      // adds after the last line is sent too.
      {"300 bps",
       300,
       1,
       100 * kMs,
       {"", "ABC", "ABCDEF", "ABCDEFGHI"},
       vorlan::modemArrivalNanos(12, 300)},
      // A character every 3.97 ms.
      {"delay level 5", 0, 5, 10 * kMs, {"", "AB", "ABCDE", "ABCDEFG"}, delayNanos(5, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowWatcher watcher(c.period);
    const vorlan::RenderedArt art = play("ABCDEFGHIJ", {c.delay, c.bps, &watcher});
    EXPECT_EQ(art.playNanos, c.playNanos);
    // The finished piece is left for the look after the last character.
    EXPECT_EQ(watcher.seen, c.seen);
    for (std::size_t i = 0; i < watcher.looks.size(); ++i) EXPECT_EQ(watcher.looks[i], int(i));
  }
}

TEST(ArtPlayback, WithoutAPaceTheArtIsDrawnAtOnceAndUnwatched) {
  RowWatcher watcher(kMs);
  const vorlan::RenderedArt art = play("ABC\r\nDEF", {1, 0, &watcher});
  EXPECT_EQ(art.playNanos, 0);
  EXPECT_TRUE(watcher.seen.empty());
}

// Fed in slices as small as a byte, the art ends as it does fed at once,
// whatever lies where a slice ends: an Avatar code's bytes, a line end, the
// line rule's zero bytes and stray LFs, a Ctrl-Z.
TEST(ArtPlayback, SlicedByThePaceTheArtEndsAsDrawnAtOnce) {
  std::mt19937 random(26);
  for (int trial = 0; trial < 60; ++trial) {
    const std::string art = render_test::artStream(random, 30, true);
    const bool avatarCodes = trial % 3 != 2;
    RowWatcher everyByte(1);  // a look before every byte
    const vorlan::RenderedArt atOnce = play(art, {}, avatarCodes);
    const vorlan::RenderedArt sliced = play(art, {1, 9600, &everyByte}, avatarCodes);
    const vorlan::RenderedArt unwatched = play(art, {1, 2400, nullptr}, avatarCodes);
    SCOPED_TRACE(testing::PrintToString(art));
    for (const vorlan::RenderedArt* paced : {&sliced, &unwatched}) {
      EXPECT_EQ(paced->cells, atOnce.cells);
      EXPECT_EQ(std::tie(paced->cursorCol, paced->cursorRow, paced->drawnRows),
                std::tie(atOnce.cursorCol, atOnce.cursorRow, atOnce.drawnRows));
    }
    if (HasFailure()) return;
  }
}

TEST(ModemPace, ArrivalsAndCountsAgree) {
  for (int bps : {300, 2400, 14400, 28800, 57600, 1'000'000}) {
    EXPECT_EQ(vorlan::modemArrivalNanos(bps / 10, bps), 1'000'000'000) << bps;
    for (std::int64_t n : {1, 7, 1000, 123457}) {
      const std::int64_t at = vorlan::modemArrivalNanos(n, bps);
      EXPECT_EQ(vorlan::modemCharactersBy(at, bps), n) << bps << " " << n;
      EXPECT_EQ(vorlan::modemCharactersBy(at - 1, bps), n - 1) << bps << " " << n;
    }
  }
}

}  // namespace
