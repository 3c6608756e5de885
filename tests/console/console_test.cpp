#include "viewer/console/console.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/video_bios.h"
#include "support/test_machine.h"

namespace {

using vorlan_test::cellAttr;
using vorlan_test::cellChar;
using vorlan_test::makeMachine;

TEST(WriteText, WrapsPastColumn80ToTheNextRow) {
  auto m = makeMachine();
  vorlan::writeText(*m, "abc", {1, 79}, 0x1E, 0);
  EXPECT_EQ(cellChar(*m, 1, 79), 'a');
  EXPECT_EQ(cellChar(*m, 1, 80), 'b');
  EXPECT_EQ(cellChar(*m, 2, 1), 'c');
  EXPECT_EQ(cellAttr(*m, 2, 1), 0x1E);
}

TEST(WriteText, DropsWhatFallsBelowTheLastRow) {
  auto m = makeMachine();
  vorlan::writeText(*m, "xyz", {25, 80}, 0x1E, 0);
  EXPECT_EQ(cellChar(*m, 25, 80), 'x');
  // Page 1 starts right after; nothing spilled there.
  EXPECT_EQ(platform::peekText(*m, platform::kColourSegment, 4096), ' ');
}

TEST(WriteTextOver, BlankLeavesTheCellAsItWas) {
  auto m = makeMachine();
  vorlan::writeText(*m, "QQQ", {5, 10}, 0x47, 0);
  vorlan::writeTextOver(*m, "A B", {5, 10}, 0x1F, 0);
  EXPECT_EQ(cellChar(*m, 5, 10), 'A');
  EXPECT_EQ(cellAttr(*m, 5, 10), 0x1F);
  EXPECT_EQ(cellChar(*m, 5, 11), 'Q');
  EXPECT_EQ(cellAttr(*m, 5, 11), 0x47);
  EXPECT_EQ(cellChar(*m, 5, 12), 'B');
}

TEST(ScrollBlock, FillTakesTheAttributeOfTheTopLeftCell) {
  auto m = makeMachine();
  vorlan::writeText(*m, "X", {14, 1}, 0x03, 0);
  vorlan::writeText(*m, "bottom", {25, 1}, 0x07, 0);
  vorlan::scrollBlockUp(*m, 14, 1, 25, 80, 1);
  EXPECT_EQ(cellChar(*m, 24, 1), 'b');
  EXPECT_EQ(cellChar(*m, 25, 1), ' ');
  EXPECT_EQ(cellAttr(*m, 25, 1), 0x03);
  EXPECT_EQ(cellAttr(*m, 25, 80), 0x03);
}

TEST(ScrollBlock, ScrollingByTheWholeHeightBlanksTheRectangle) {
  auto m = makeMachine();
  for (int r = 1; r <= 12; ++r) vorlan::writeText(*m, "row", {r, 1}, 0x1E, 0);
  vorlan::scrollBlockDown(*m, 1, 1, 12, 80, 12);
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(cellChar(*m, r, 1), ' ') << r;
  EXPECT_EQ(cellAttr(*m, 12, 1), 0x1E);
}

TEST(ShiftBlock, TwentySevenLeftShiftsLeaveOnlyTheLastColumnsCharacterAtTheLeft) {
  auto m = makeMachine();
  std::string row(28, '.');
  row.back() = '#';
  for (int r = 20; r <= 24; ++r) vorlan::writeText(*m, row, {r, 20}, 0x2A, 0);
  for (int i = 0; i < 27; ++i) vorlan::shiftBlockLeft(*m, 20, 20, 24, 47, 1);
  for (int r = 20; r <= 24; ++r) {
    EXPECT_EQ(cellChar(*m, r, 20), '#');
    for (int c = 21; c <= 47; ++c) {
      EXPECT_EQ(cellChar(*m, r, c), ' ');
      EXPECT_EQ(cellAttr(*m, r, c), 0x2A);
    }
  }
}

TEST(ShiftBlock, RightShiftByZeroBlanksTheWholeWidth) {
  auto m = makeMachine();
  vorlan::writeText(*m, "abcd", {3, 1}, 0x17, 0);
  vorlan::shiftBlockRight(*m, 3, 1, 3, 4, 0);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(cellChar(*m, 3, c), ' ');
  EXPECT_EQ(cellAttr(*m, 3, 2), 0x17);
}

TEST(RetraceDelay, CountsTwentyFivePulsesPerUnitPlusOne) {
  auto m = makeMachine();
  auto before = platform::retracePulses(*m);
  vorlan::retraceDelay(*m, 0);
  EXPECT_EQ(platform::retracePulses(*m), before);
  vorlan::retraceDelay(*m, 1);
  EXPECT_EQ(platform::retracePulses(*m) - before, 50);
  before = platform::retracePulses(*m);
  vorlan::retraceDelay(*m, 1000);
  EXPECT_EQ(platform::retracePulses(*m) - before, 25025);
}

TEST(BlockCopies, SaveAndRestoreUseRowsOf160Bytes) {
  auto m = makeMachine();
  vorlan::writeText(*m, "ab", {2, 3}, 0x1E, 1);
  vorlan::writeText(*m, "cd", {3, 3}, 0x1E, 1);
  std::vector<std::uint8_t> block;
  vorlan::saveBlock(*m, block, 2, 3, 3, 4, 1);
  ASSERT_EQ(block.size(), 8u);
  vorlan::restoreBlock(*m, block, 10, 10, 11, 11, 0);
  EXPECT_EQ(cellChar(*m, 10, 10), 'a');
  EXPECT_EQ(cellChar(*m, 11, 11), 'd');
}

TEST(TextRows, FiftyAndBackToTwentyFive) {
  auto m = makeMachine();
  vorlan::setTextRows(*m, 50);
  EXPECT_EQ(platform::textRows(*m), 50);
  EXPECT_EQ(platform::biosWord(*m, platform::kBdaPageSize), 8192);
  vorlan::setTextRows(*m, 25);
  EXPECT_EQ(platform::textRows(*m), 25);
  EXPECT_EQ(platform::biosWord(*m, platform::kBdaPageSize), 4096);
}

}  // namespace
