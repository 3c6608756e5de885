#include "generator/title_logo.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "scripted_machine.h"
#include "support/test_machine.h"

namespace {

using generator::titleLogo;

TEST(TitleLogo, BlockLettersKeepTheirLengthsMarginsAndCharacters) {
  const std::size_t lengths[] = {47, 66, 67, 68, 68, 68, 68};
  EXPECT_EQ(titleLogo[0].art, std::string(44, ' ') + "___");
  for (int i = 0; i < 7; ++i) {
    std::string_view art = titleLogo[static_cast<std::size_t>(i)].art;
    EXPECT_EQ(art.size(), lengths[i]) << "line " << i + 1;
    EXPECT_NE(art.back(), ' ') << "line " << i + 1;
    if (i > 0) {
      std::size_t margin = art.find_first_not_of(' ');
      EXPECT_GE(margin, 9u) << "line " << i + 1;
      EXPECT_LE(margin, 11u) << "line " << i + 1;
    }
    for (char ch : art) {
      bool allowed = std::string_view(" _/\\|()").find(ch) != std::string_view::npos ||
                     (i == 3 && static_cast<unsigned char>(ch) == 0xAC);
      EXPECT_TRUE(allowed) << "line " << i + 1 << " holds " << int(static_cast<unsigned char>(ch));
    }
  }
  EXPECT_EQ(std::count(titleLogo[3].art.begin(), titleLogo[3].art.end(), '\xac'), 1);
  EXPECT_EQ(titleLogo[7].art, std::string(20, ' ') + "\\  /" + std::string(14, ' '));
  EXPECT_EQ(titleLogo[7].words, "Application Generator");
  EXPECT_EQ(titleLogo[8].art, std::string(21, ' ') + "\\/" + std::string(17, ' '));
  EXPECT_EQ(titleLogo[8].words, "by Pellik(vorlan)");
}

TEST(TitleLogo, DrawsNineRowsInItsColours) {
  generator_test::ScriptedMachine s("");
  generator::drawTitleLogo(s.console, 10);
  using vorlan_test::cellAttr;
  const int artColours[] = {8, 8, 8, 7, 7, 7, 15, 15, 15};
  for (int i = 0; i < 9; ++i) {
    int row = 10 + i;
    EXPECT_EQ(vorlan_test::screenRow(s.m(), row).substr(0, titleLogo[static_cast<std::size_t>(i)].art.size()),
              titleLogo[static_cast<std::size_t>(i)].art);
    EXPECT_EQ(cellAttr(s.m(), row, 1), artColours[i]) << "row " << row;
  }
  EXPECT_EQ(vorlan_test::screenRow(s.m(), 17).substr(38, 21), "Application Generator");
  EXPECT_EQ(cellAttr(s.m(), 17, 39), 7);
  EXPECT_EQ(vorlan_test::screenRow(s.m(), 18).substr(40, 17), "by Pellik(vorlan)");
  EXPECT_EQ(cellAttr(s.m(), 18, 41), 8);
  EXPECT_EQ(generator::cursorRow(s.console), 19);
  EXPECT_EQ(generator::cursorColumn(s.console), 1);
}

}  // namespace
