// The browser's animations and the screen wipes, watched frame by frame.
#include <gtest/gtest.h>

#include <map>

#include "graphics/recording_front_end.h"
#include "platform/clock.h"
#include "platform/video_bios.h"
#include "support/test_machine.h"
#include "viewer/console/console.h"
#include "viewer/graphics/text_effects.h"

namespace vorlan {
namespace {

using vorlan_test::frameAttr;
using vorlan_test::frameChar;

struct Watched {
  std::unique_ptr<platform::Machine> m = vorlan_test::makeMachine();
  vorlan_test::RecordingFrontEnd frontEnd;
  Watched() { m->frontEnd = &frontEnd; }
  ~Watched() { m->frontEnd = nullptr; }
};

TEST(FlashKeyLegend, BracketsLightUpForOneDelayThenDim) {
  Watched w;
  std::int64_t before = platform::retracePulses(*w.m);
  flashKeyLegend(*w.m, 35);
  ASSERT_EQ(w.frontEnd.frames.size(), 1u);  // one wait, with the brackets lit
  const auto& lit = w.frontEnd.frames[0];
  EXPECT_EQ(frameChar(lit, 14, 35), 0xDD);
  EXPECT_EQ(frameAttr(lit, 14, 35), 0x70);
  EXPECT_EQ(frameChar(lit, 14, 38), 0xDE);
  EXPECT_EQ(frameAttr(lit, 14, 38), 0x70);
  EXPECT_EQ(frameAttr(lit, 14, 36), 0x07);  // the icon between is not touched
  EXPECT_EQ(platform::retracePulses(*w.m) - before, 126 * 25);
  EXPECT_EQ(vorlan_test::cellAttr(*w.m, 14, 35), 0x08);
  EXPECT_EQ(vorlan_test::cellAttr(*w.m, 14, 38), 0x08);
}

// The attributes of `width` cells from (row, col) in a frame, as a string of
// hex digits ("." for a cell still at the untouched attribute 7).
std::string attrs(const platform::Frame& f, int row, int col, int width) {
  std::string out;
  for (int c = col; c < col + width; ++c) {
    int a = frameAttr(f, row, c);
    out += a == 7 ? '.' : "0123456789ABCDEF"[a & 15];
  }
  return out;
}

TEST(RevealAndVanish, HeadSweepsAcrossOneCellPerWait) {
  struct Case {
    const char* name;
    bool vanish;
    const char* text;
    std::vector<std::string> steps;  // attributes of the text cells (and one more) per wait
  } cases[] = {
      {"reveal", false, "Off", {"3BF.", "33B.", "333."}},
      {"reveal one character", false, "X", {"3..."}},
      {"reveal nothing", false, "", {"...."}},
      {"vanish", true, "Off", {"03B.", "003.", "000."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watched w;
    if (c.vanish) {
      revealText(*w.m, c.text, {24, 62});
      w.frontEnd.frames.clear();
      vanishText(*w.m, c.text, {24, 62});
    } else {
      revealText(*w.m, c.text, {24, 62});
    }
    ASSERT_EQ(w.frontEnd.frames.size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(attrs(w.frontEnd.frames[i], 24, 62, 4), c.steps[i]) << "wait " << i;
    std::string text = c.text;
    EXPECT_EQ(vorlan_test::screenRow(*w.m, 24).substr(61, text.size()), text);
  }
}

// Fills the screen with a recognisable picture: letters by row, colours by column.
void paint(platform::Machine& m) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      writeText(m, std::string(1, static_cast<char>('A' + (r - 1))), {r, c}, 0x10 + c % 15, 0);
}

bool rowIsBlank(const platform::Machine& m, int row) {
  for (int c = 1; c <= 80; ++c)
    if (vorlan_test::cellChar(m, row, c) != ' ' || vorlan_test::cellAttr(m, row, c) != 3)
      return false;
  return true;
}

bool rowIsOld(const platform::Machine& m, int row, int oldRow) {
  for (int c = 1; c <= 80; ++c)
    if (vorlan_test::cellChar(m, row, c) != 'A' + oldRow - 1) return false;
  return true;
}

TEST(ScreenWipe, EachEffectClearsTheScreenWithItsDelays) {
  struct Case {
    int effect;
    std::int64_t pulses;
    std::vector<std::pair<int, int>> oldRowsLeft;  // (row, the old row it shows)
  } cases[] = {
      {1, 0, {}},
      {2, 0, {}},
      {3, 40 * 6 * 25, {}},
      {4, 40 * 6 * 25, {}},
      {5, 40 * 6 * 25, {}},
      {6, 40 * 6 * 25, {}},
      {7, 10 * 26 * 25, {{1, 11}, {2, 12}, {13, 23}, {14, 24}, {15, 25}}},
      {8, 10 * 26 * 25, {{11, 1}, {12, 2}, {23, 13}, {24, 14}, {25, 15}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    auto m = vorlan_test::makeMachine();
    paint(*m);
    std::int64_t before = platform::retracePulses(*m);
    screenWipe(*m, c.effect);
    EXPECT_EQ(platform::retracePulses(*m) - before, c.pulses);
    std::map<int, int> old(c.oldRowsLeft.begin(), c.oldRowsLeft.end());
    for (int r = 1; r <= 25; ++r) {
      if (old.count(r))
        EXPECT_TRUE(rowIsOld(*m, r, old[r])) << "row " << r;
      else
        EXPECT_TRUE(rowIsBlank(*m, r)) << "row " << r;
    }
  }
}

TEST(ScreenWipe, HalvesMoveOutwardAndInward) {
  // Halfway through effect 3 the left half has moved left and the right half
  // right, with black opening from the middle; effect 4 closes from the sides.
  Watched w;
  paint(*w.m);
  screenWipe(*w.m, 3);
  const auto& mid3 = w.frontEnd.frames[19];  // after 20 steps
  EXPECT_EQ(frameAttr(mid3, 1, 1), 0x10 + 21 % 15);
  EXPECT_EQ(frameAttr(mid3, 1, 61), 3);  // the seed blank that was column 41
  EXPECT_EQ(frameAttr(mid3, 1, 62), 0x10 + 42 % 15);
  EXPECT_EQ(frameAttr(mid3, 1, 40), 3);

  Watched w4;
  paint(*w4.m);
  screenWipe(*w4.m, 4);
  const auto& mid4 = w4.frontEnd.frames[19];
  EXPECT_EQ(frameAttr(mid4, 1, 21), 3);  // the seed blank that was column 1
  EXPECT_EQ(frameAttr(mid4, 1, 22), 0x10 + 2 % 15);
  EXPECT_EQ(frameAttr(mid4, 1, 1), 3);
  EXPECT_EQ(frameAttr(mid4, 1, 59), 0x10 + 79 % 15);
}

TEST(ScreenWipe, OtherNumbersChangeNothingAndRandomPicksEvenly) {
  for (int effect : {0, 9, -2}) {
    auto m = vorlan_test::makeMachine();
    paint(*m);
    auto before = m->video.colourText;
    screenWipe(*m, effect);
    EXPECT_EQ(m->video.colourText, before) << effect;
  }
  auto m = vorlan_test::makeMachine();
  std::map<int, int> seen;
  for (int i = 0; i < 8000; ++i) ++seen[randomWipeEffect(*m)];
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 8);
  for (auto [effect, count] : seen) EXPECT_NEAR(count, 1000, 150) << effect;
}

}  // namespace
}  // namespace vorlan
