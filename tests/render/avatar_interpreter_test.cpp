#include <gtest/gtest.h>

#include "platform/clock.h"

#include "render/text_screen_rig.h"

namespace {

using render_test::Rig;

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

TEST(AvatarRepeat, WrapsAndScrollsAtTheBottomRight) {
  Rig rig;
  rig.feed(
      "\x1b[24;1Hprev\x1b[24;80H\x19"
      "A\x05");
  EXPECT_EQ(rig.ch(23, 80), 'A');
  EXPECT_EQ(rig.text(23).substr(0, 4), "prev");
  EXPECT_EQ(rig.text(24), "AAAA");
  EXPECT_EQ(rig.col(), 5);
  EXPECT_EQ(rig.line(), 24);
  EXPECT_EQ(rig.text(25), "");
}

TEST(AvatarRepeat, NoDelayInsideARepeat) {
  Rig rig;
  rig.engine.settings.delay = 17;
  rig.engine.settings.viewingActive = 1;
  auto before = rig.machine->clock.virtualNanos;
  rig.feed(
      "\x19"
      "A\xff");
  EXPECT_EQ(rig.machine->clock.virtualNanos, before);
}

TEST(AvatarGoTo, CoordinatesAreAbsoluteAndClampedToTheWindow) {
  Rig rig;
  vorlan::setWindow(*rig.machine, rig.engine.screen, -1, 10, 5, 30, 15);
  rig.feed("\x16\x08\x01\x01Q");
  EXPECT_EQ(rig.ch(5, 10), 'Q');
  rig.feed("\x16\x08\x06\x0cR");
  EXPECT_EQ(rig.ch(6, 12), 'R');
}

TEST(AvatarAttribute, SetAndBlink) {
  Rig rig;
  rig.feed(
      "\x16\x01\x1e"
      "a\x16\x02"
      "b");
  EXPECT_EQ(rig.attr(1, 1), 0x1E);
  EXPECT_EQ(rig.attr(1, 2), 0x9E);
}

TEST(AvatarAreas, ClearAreaOfZeroSizeBlanksTheCursorCell) {
  Rig rig;
  rig.feed("xyz\x16\x08\x01\x02");
  rig.feed(bytes({0x16, 0x0C, 0x1F, 0, 0}));
  EXPECT_EQ(rig.text(1), "x z");
  EXPECT_EQ(rig.attr(1, 2), 0x1F);
  EXPECT_EQ(rig.attr(1, 3), 0x07);
  EXPECT_EQ(rig.col(), 2);
}

TEST(AvatarAreas, FillCoversLinesPlusOneByColumnsPlusOne) {
  Rig rig;
  rig.feed("\x16\x08\x02\x03");
  rig.feed(bytes({0x16, 0x0D, 0x4E, '#', 1, 2}));
  EXPECT_EQ(rig.text(2), "  ###");
  EXPECT_EQ(rig.text(3), "  ###");
  EXPECT_EQ(rig.text(4), "");
  EXPECT_EQ(rig.attr(3, 5), 0x4E);
  EXPECT_EQ(rig.col(), 3);  // the cursor does not move
  EXPECT_EQ(rig.line(), 2);
}

TEST(AvatarAreas, FillIsCutAtTheWindowEdge) {
  Rig rig;
  vorlan::setWindow(*rig.machine, rig.engine.screen, -1, 1, 1, 40, 10);
  rig.feed("\x16\x08\x09\x26");
  rig.feed(bytes({0x16, 0x0D, 0x1F, '#', 200, 200}));
  EXPECT_EQ(rig.row(9).substr(36, 5), " ### ");
  EXPECT_EQ(rig.row(10).substr(36, 5), " ### ");
  EXPECT_EQ(rig.text(11), "");
}

TEST(AvatarAreas, ScrollAreaClampsItsCornersToTheWindow) {
  Rig rig;
  rig.feed("\x1b[1;1Hone\x1b[2;1Htwo\x1b[24;1Hlast");
  rig.feed("\x1b[44m");
  // Up one line over rows 1..99 (clamped to 24), columns 1..3.
  rig.feed(bytes({0x16, 0x0A, 1, 1, 1, 99, 3}));
  EXPECT_EQ(rig.text(1), "two");
  EXPECT_EQ(rig.text(23), "las");
  EXPECT_EQ(rig.text(24), "   t");
  EXPECT_EQ(rig.attr(24, 1), 0x17);
  EXPECT_EQ(rig.text(25), "");
  // Down, 0 lines: the area is blanked.
  rig.feed(bytes({0x16, 0x0B, 0, 1, 1, 2, 80}));
  EXPECT_EQ(rig.text(1), "");
  EXPECT_EQ(rig.attr(2, 80), 0x17);
}

TEST(AvatarState, CodesSpanCalls) {
  Rig rig;
  rig.feed("\x16");
  rig.feed("\x19\x02");
  rig.feed("ab");
  rig.feed("\x02");
  EXPECT_EQ(rig.text(1), "abab");
  // While arguments are awaited an ESC is one of them.
  rig.feed(
      "\x19"
      "\x1b");
  rig.feed("\x03");
  EXPECT_EQ(rig.text(1), "abab\x1b\x1b\x1b");
}

TEST(AvatarHostile, NestedPatternExpansionIsBounded) {
  // 63 nested groups, each repeating the rest 255 times: without a bound
  // this would need astronomically much memory.
  std::string inner = "#";
  while (inner.size() + 5 <= 255)
    inner = bytes({0x16, 0x19, static_cast<int>(inner.size())}) + inner + "\xff";
  std::string expanded = vorlan::expandPattern(inner);
  EXPECT_LE(expanded.size(), vorlan::kMaxExpandedPattern);

  Rig rig;
  rig.feed("\x1b[24;1Hstatus");
  vorlan::setWindow(*rig.machine, rig.engine.screen, -1, 1, 1, 80, 23);
  // At delay 2 each drawn character waits 50 retraces: the time spent on
  // the virtual clock counts what was drawn.
  rig.engine.settings.delay = 2;
  rig.engine.settings.viewingActive = 1;
  auto before = platform::retracePulses(*rig.machine);
  rig.feed(bytes({0x16, 0x19, static_cast<int>(inner.size())}) + inner + "\xff");
  EXPECT_LE(platform::retracePulses(*rig.machine) - before,
            static_cast<std::int64_t>(vorlan::kMaxRepeatOutput) * 50 + 50);
  EXPECT_EQ(rig.text(24), "status");  // nothing outside the window
  EXPECT_EQ(rig.engine.drawing.repeatDepth, 0);
}

TEST(AvatarHostile, NestedRepeatDrawsNoMoreThanAPlainOneCould) {
  // Inner group: 255 x 'x'; the outer pattern holds 51 of them and is
  // repeated 255 times: 3.3 million characters unbounded. At delay 2 each
  // drawn character waits 2 x 25 retraces, so the time spent counts them.
  std::string group = bytes({0x16, 0x19, 1, 'x', 255});
  std::string pattern;
  while (pattern.size() + group.size() <= 255) pattern += group;
  Rig rig;
  rig.engine.settings.delay = 2;
  rig.engine.settings.viewingActive = 1;
  auto before = platform::retracePulses(*rig.machine);
  rig.feed(bytes({0x16, 0x19, static_cast<int>(pattern.size())}) + pattern + "\xff");
  auto waited = platform::retracePulses(*rig.machine) - before;
  EXPECT_GT(waited, 8000 * 50);  // the expansion is cut at 8192 characters, once
  EXPECT_LE(waited, static_cast<std::int64_t>(vorlan::kMaxRepeatOutput) * 50 + 50);
}

TEST(AvatarHostile, EmptyGroupsVanishAndCutOffGroupsStay) {
  std::string pattern;
  for (int i = 0; i < 60; ++i) pattern += bytes({0x16, 0x19, 0, 0});
  std::string expanded = vorlan::expandPattern(pattern);
  EXPECT_TRUE(expanded.empty());
  // A group cut off at the end stays as it stands.
  EXPECT_EQ(vorlan::expandPattern(bytes({'a', 0x16, 0x19, 5, 'b'})),
            bytes({'a', 0x16, 0x19, 5, 'b'}));
}

TEST(AvatarHostile, RepeatCompletedInsideARepeatIsDrawnAsItStands) {
  // The pattern ends with an unfinished ^V ^Y group that the next
  // repetition completes: a repeat inside a repeat. It is not repeated again.
  Rig rig;
  std::string pattern = bytes({'a', 0x16, 0x19, 1, 'b'});
  rig.feed(bytes({0x16, 0x19, static_cast<int>(pattern.size())}) + pattern + "\x03");
  EXPECT_EQ(rig.engine.drawing.repeatDepth, 0);
  // The third group is still collecting.
  EXPECT_EQ(rig.engine.reader.escState, vorlan::EscState::InSequence);
  // Repetition 1 draws "a" and starts a group with pattern "b"; repetition 2
  // gives that group its count ('a' = 97) and it is drawn once as it stands.
  EXPECT_EQ(rig.text(1), "abb");
  rig.feed("\x02");  // outside the repeat, the pending one repeats as usual
  EXPECT_EQ(rig.text(1), "abbbb");
}

// The page form must never draw outside rows 1-24 of page 0, and keeps
// repeat output that passes the bottom for after the page was saved.
TEST(AvatarPageForm, RepeatPastTheBottomIsKeptForTheNextPage) {
  Rig rig;
  rig.feedPage("\x1b[24;1H");
  EXPECT_TRUE(
      rig.feedPage("\x19"
                   "A\xa0"));  // 160 cells: two rows' worth
  EXPECT_EQ(rig.text(24), std::string(80, 'A'));
  EXPECT_EQ(rig.text(25), "");
  EXPECT_TRUE(vorlan::pagePending(rig.engine));

  // The review scrolls rows 1-24 up before it reads on.
  vorlan::scrollBlockUp(*rig.machine, 1, 1, 24, 80, 1);
  EXPECT_TRUE(vorlan::feedPageByte(rig.engine, 'z'));  // the rest fills row 24 again
  EXPECT_EQ(rig.text(24), std::string(80, 'A'));
  vorlan::scrollBlockUp(*rig.machine, 1, 1, 24, 80, 1);
  EXPECT_FALSE(vorlan::flushPagePending(rig.engine));
  EXPECT_EQ(rig.text(24), "z");  // the byte that waited comes last
  EXPECT_FALSE(vorlan::pagePending(rig.engine));
}

TEST(AvatarPageForm, PatternPastTheBottomIsKeptInOrder) {
  Rig rig;
  rig.feedPage("\x1b[23;1H");
  EXPECT_TRUE(
      rig.feedPage("\x16\x19\x03"
                   "ab\n\x04"));
  EXPECT_EQ(rig.text(23), "ab");
  EXPECT_EQ(rig.text(24), "  ab");
  std::string drawn;
  for (int i = 0; i < 4 && vorlan::pagePending(rig.engine); ++i) {
    vorlan::scrollBlockUp(*rig.machine, 1, 1, 24, 80, 1);
    vorlan::flushPagePending(rig.engine);
    drawn += rig.text(24) + "|";
  }
  EXPECT_EQ(drawn, "    ab|      ab|");
  EXPECT_EQ(rig.text(25), "");
}

TEST(AvatarPageForm, AreaCommandsStayOnThePage) {
  Rig rig;
  platform::pokeText(*rig.machine, platform::kColourSegment, 24 * 160, 'S');
  rig.feedPage("\x16\x08\x18\x4f");  // row 24, column 79
  rig.feedPage(bytes({0x16, 0x0D, 0x1F, '#', 9, 9}));
  rig.feedPage(bytes({0x16, 0x0B, 3, 1, 1, 99, 99}));
  rig.feedPage(bytes({0x16, 0x0C, 0x2F, 99, 99}));
  rig.feedPage(
      "\x16\x09"
      "abc");  // no insert mode in the page form
  EXPECT_FALSE(rig.engine.drawing.insertMode);
  EXPECT_EQ(rig.ch(25, 1), 'S');
  EXPECT_EQ(rig.attr(25, 80), 0x07);
  // Page 1 is untouched.
  EXPECT_EQ(platform::peekText(*rig.machine, platform::kColourSegment, 4096 + 158), ' ');
}

}  // namespace
