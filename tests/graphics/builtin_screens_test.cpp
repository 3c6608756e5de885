// The title and the browser frame drawn through the ANSI interpreter: the
// places other parts of the viewer write into must be where they expect.
#include <gtest/gtest.h>

#include "platform/video_bios.h"
#include "support/test_machine.h"
#include "viewer/graphics/builtin_screens.h"
#include "viewer/render/engine.h"
#include "viewer/render/screens/text_screen.h"
#include "viewer/render/state/interpreter.h"

namespace vorlan {
namespace {

using vorlan_test::cellAttr;
using vorlan_test::cellChar;
using vorlan_test::screenRow;

// Draws a screen on the displayed page, the whole 80x25 as the window.
std::unique_ptr<platform::Machine> drawn(int number) {
  auto m = vorlan_test::makeMachine();
  Engine e{*m};
  initScreen(e);
  setWindow(*m, e.screen, -1, 1, 1, 80, 25);
  feedText(e, builtinScreen(number));
  return m;
}

bool blankOnBlack(const platform::Machine& m, int row, int col1, int col2) {
  for (int c = col1; c <= col2; ++c)
    if (cellChar(m, row, c) != ' ' || (cellAttr(m, row, c) & 0x70) != 0) return false;
  return true;
}

TEST(BuiltinScreen, OnlyNumbersOneAndTwoHaveAScreen) {
  EXPECT_FALSE(builtinScreen(1).empty());
  EXPECT_FALSE(builtinScreen(2).empty());
  EXPECT_TRUE(builtinScreen(0).empty());
  EXPECT_TRUE(builtinScreen(3).empty());
  EXPECT_TRUE(builtinScreen(1).starts_with("\x1b[40m\x1b[2J\x1b[40m\r\n\r\n"));
  EXPECT_TRUE(builtinScreen(2).starts_with("\x1b[40m\x1b[2J"));
}

TEST(BuiltinScreen, TitleLogoFillsRowsThreeToFifteenAndEndsWithTheGroupName) {
  auto m = drawn(kTitleScreen);
  EXPECT_TRUE(blankOnBlack(*m, 1, 1, 80));
  EXPECT_TRUE(blankOnBlack(*m, 2, 1, 80));
  for (int r = 3; r <= 15; ++r) EXPECT_FALSE(blankOnBlack(*m, r, 1, 80)) << "row " << r;
  for (int r = 16; r <= 25; ++r) EXPECT_TRUE(blankOnBlack(*m, r, 1, 80)) << "row " << r;
  EXPECT_EQ(screenRow(*m, 15).substr(28, 45), " V O r l A N  a N S i  G R a p h i C S ' 9 5 ");
  for (int c = 30; c <= 72; ++c) EXPECT_EQ(cellAttr(*m, 15, c) & 0x70, 0) << c;
}

TEST(BuiltinScreen, BrowserFrameHasItsLegendsTitleBarAndPanelInPlace) {
  auto m = drawn(kBrowserFrame);
  // Banner: something drawn on each of rows 1-12 (nothing scrolled away).
  for (int r = 1; r <= 12; ++r) EXPECT_FALSE(blankOnBlack(*m, r, 1, 80)) << "row " << r;
  // Row 14: F1- .. F8- with the icon pairs between dark grey half blocks.
  const int icons[8][2] = {{0xC1, 0xC2}, {0xC3, 0xC4}, {0xC5, 0xC6}, {0xC7, 0xC8},
                           {0xC9, 0xCA}, {0xCB, 0xCC}, {0xD0, 0xD2}, {0xD1, 0xD2}};
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    int c = 2 + 10 * (n - 1);
    EXPECT_EQ(screenRow(*m, 14).substr(c - 1, 3), "F" + std::to_string(n) + "-");
    EXPECT_EQ(cellAttr(*m, 14, c), 7);
    EXPECT_EQ(cellAttr(*m, 14, c + 2), 8);
    EXPECT_EQ(cellChar(*m, 14, c + 3), 0xDD);
    EXPECT_EQ(cellAttr(*m, 14, c + 3), 8);
    EXPECT_EQ(cellChar(*m, 14, c + 4), icons[n - 1][0]);
    EXPECT_EQ(cellChar(*m, 14, c + 5), icons[n - 1][1]);
    EXPECT_EQ(cellAttr(*m, 14, c + 4), 12);
    EXPECT_EQ(cellAttr(*m, 14, c + 5), 12);
    EXPECT_EQ(cellChar(*m, 14, c + 6), 0xDE);
    EXPECT_EQ(cellAttr(*m, 14, c + 6), 8);
  }
  EXPECT_TRUE(blankOnBlack(*m, 15, 1, 80));  // the prompt row
  // Row 17: the initials black on grey; the marquee's place is grey too.
  EXPECT_EQ(screenRow(*m, 17).substr(6, 5), "qn-rk");
  for (int c = 7; c <= 11; ++c) EXPECT_EQ(cellAttr(*m, 17, c), 0x70);
  for (int c = 26; c <= 57; ++c) EXPECT_EQ(cellAttr(*m, 17, c) & 0x70, 0x70) << c;
  // Rows 20-24: shade pillars, empty list and description columns, labels.
  const char* labels[5] = {"Delay:", "Size:", "Mask:", "Grafix:", "ScrollBack:"};
  for (int r = 20; r <= 24; ++r) {
    SCOPED_TRACE(r);
    for (int c : {1, 19, 49, 80}) EXPECT_EQ(cellChar(*m, r, c), 0xB1) << c;
    EXPECT_TRUE(blankOnBlack(*m, r, 2, 18));
    EXPECT_TRUE(blankOnBlack(*m, r, 20, 48));
    std::string label = labels[r - 20];
    EXPECT_EQ(screenRow(*m, r).substr(50, label.size()), label);
    EXPECT_EQ(cellAttr(*m, r, 51), 15);
    for (int c = 52; c < 51 + static_cast<int>(label.size()); ++c) {
      int a = cellAttr(*m, r, c);
      EXPECT_TRUE(a == 7 || a == 8) << c;
    }
    // The values are written from column 57 on; nothing of the frame there.
    EXPECT_TRUE(blankOnBlack(*m, r, 51 + static_cast<int>(label.size()) + 1, 79));
  }
  // Row 25 closes the columns; its last cell is left for the start-up.
  for (int c : {1, 19, 49}) EXPECT_EQ(cellChar(*m, 25, c), 0xB1) << c;
  EXPECT_EQ(cellChar(*m, 25, 2), 0xDF);
  EXPECT_EQ(cellChar(*m, 25, 80), ' ');
}

}  // namespace
}  // namespace vorlan
