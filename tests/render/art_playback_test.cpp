// A piece drawn on the virtual clock at a modem's pace or a delay level,
// looked at as it is drawn.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "render/art_streams.h"
#include "viewer/render/pictures/art_playback.h"
#include "viewer/render/pictures/art_render.h"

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
  return vorlan::renderArt(reader, 25, "", false, nullptr, 80, &playback);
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
    std::string art;
    int bps, delay;
    std::int64_t period;
    std::vector<std::string> seen;  // at the looks 0, 1, 2 ... while drawing
    std::int64_t playNanos;
  } cases[] = {
      // 240 bytes a second, one every 4.17 ms.
      {"2400 bps",
       "ABCDEFGHIJ",
       2400,
       1,
       10 * kMs,
       {"", "AB", "ABCD", "ABCDEFG", "ABCDEFGHI"},
       10 * (10'000'000'000 / 2400)},
      // An escape code's bytes take their time too, and the screen is
      // cleared only once its last byte has come in (at 25 ms).
      {"2400 bps, a clear",
       "AB\x1b[2JCD",
       2400,
       1,
       10 * kMs,
       {"", "AB", "AB", "C"},
       8 * (10'000'000'000 / 2400)},
      // A character every 3.97 ms; codes wait nothing, so the clear
      // follows the B at once.
      {"delay level 5",
       "ABCDEFGHIJ",
       0,
       5,
       10 * kMs,
       {"", "AB", "ABCDE", "ABCDEFG"},
       delayNanos(5, 10)},
      {"delay level 5, a clear", "AB\x1b[2JCD", 0, 5, 10 * kMs, {"", ""}, delayNanos(5, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowWatcher watcher(c.period);
    const vorlan::RenderedArt art = play(c.art, {c.delay, c.bps, &watcher});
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

// Paced, the art ends as it does drawn at once, whatever it holds: Avatar
// codes, line ends, the line rule's zero bytes and stray LFs, a Ctrl-Z.
TEST(ArtPlayback, PacedTheArtEndsAsDrawnAtOnce) {
  std::mt19937 random(26);
  for (int trial = 0; trial < 60; ++trial) {
    const std::string art = render_test::artStream(random, 30, true);
    const bool avatarCodes = trial % 3 != 2;
    RowWatcher often(100'000);
    const vorlan::RenderedArt atOnce = play(art, {}, avatarCodes);
    const vorlan::RenderedArt byModem = play(art, {1, 9600, &often}, avatarCodes);
    const vorlan::RenderedArt byDelay = play(art, {4, 0, nullptr}, avatarCodes);
    SCOPED_TRACE(testing::PrintToString(art));
    for (const vorlan::RenderedArt* paced : {&byModem, &byDelay}) {
      EXPECT_EQ(paced->cells, atOnce.cells);
      EXPECT_EQ(std::tie(paced->cursorCol, paced->cursorRow, paced->drawnRows),
                std::tie(atOnce.cursorCol, atOnce.cursorRow, atOnce.drawnRows));
    }
    if (HasFailure()) return;
  }
}

}  // namespace
