#include "generator/title_logo.h"

#include <gtest/gtest.h>

#include "scripted_machine.h"
#include "support/test_machine.h"

namespace {

using generator::titleLogo;

// Each line at the left edge of its own row in its colour, the words of the
// last two lines right after their art, and the cursor left below the logo.
TEST(TitleLogo, DrawsNineRowsInItsColours) {
  generator_test::ScriptedMachine s("");
  generator::drawTitleLogo(s.console, 10);
  using vorlan_test::cellAttr;
  for (int i = 0; i < 9; ++i) {
    const generator::LogoLine& line = titleLogo[static_cast<std::size_t>(i)];
    const int row = 10 + i;
    const std::string shown = vorlan_test::screenRow(s.m(), row);
    EXPECT_EQ(shown.substr(0, line.art.size()), line.art) << "row " << row;
    EXPECT_EQ(cellAttr(s.m(), row, 1), line.artColour) << "row " << row;
    if (line.words.empty()) continue;
    const int wordsCol = static_cast<int>(line.art.size()) + 1;
    EXPECT_EQ(shown.substr(line.art.size(), line.words.size()), line.words) << "row " << row;
    EXPECT_EQ(cellAttr(s.m(), row, wordsCol), line.wordsColour) << "row " << row;
  }
  EXPECT_EQ(generator::cursorRow(s.console), 19);
  EXPECT_EQ(generator::cursorColumn(s.console), 1);
}

}  // namespace
