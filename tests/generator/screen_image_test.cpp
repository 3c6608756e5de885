#include "generator/screen_image.h"

#include <array>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/video_bios.h"
#include "support/test_machine.h"

namespace {

using generator::formImage;
using generator::menuImage;
using generator::showScreenImage;

int headerWord(const std::uint8_t* image, int index) {
  return image[index * 2 - 6] | (image[index * 2 - 5] << 8);
}

TEST(ScreenImage, BothImagesCarryTheirHeader) {
  for (const std::uint8_t* image : {formImage(), menuImage()}) {
    EXPECT_EQ(headerWord(image, 0), 80);
    EXPECT_EQ(headerWord(image, 1), 100);
    EXPECT_EQ(headerWord(image, 2), 16000);
  }
}

TEST(ScreenImage, DrawsTwentyFiveRowsAndPutsTheRestAfterThePage) {
  auto m = vorlan_test::makeMachine();
  showScreenImage(*m, formImage(), 0);
  const std::uint8_t* image = formImage();
  for (std::uint32_t i = 0; i < 16000; ++i)
    ASSERT_EQ(platform::peekText(*m, platform::kColourSegment, i), image[i]) << "byte " << i;
  EXPECT_EQ(vorlan_test::screenRow(*m, 1).substr(0, 34), "InfoForm Designed by Ambelin Frost");
  // Past the image the memory is as the mode set left it.
  EXPECT_EQ(platform::peekText(*m, platform::kColourSegment, 16000), ' ');
}

TEST(ScreenImage, ZeroLengthDrawsNothingWhateverWidthAndHeight) {
  std::array<std::uint8_t, 6 + 4> image = {80, 0, 100, 0, 0, 0, 'X', 0x4F, 'Y', 0x4F};
  auto m = vorlan_test::makeMachine();
  showScreenImage(*m, image.data() + 6, 0);
  EXPECT_EQ(vorlan_test::cellChar(*m, 1, 1), ' ');
  EXPECT_EQ(vorlan_test::cellAttr(*m, 1, 1), 7);
}

TEST(ScreenImage, NarrowImageKeepsRowsOneScreenLineApartFromTheOffset) {
  std::array<std::uint8_t, 6 + 8> image = {2, 0, 2, 0, 8, 0, 'a', 1, 'b', 2, 'c', 3, 'd', 4};
  auto m = vorlan_test::makeMachine();
  showScreenImage(*m, image.data() + 6, 160 * 4 + 2 * 9);  // row 5, column 10
  EXPECT_EQ(vorlan_test::screenRow(*m, 5).substr(9, 3), "ab ");
  EXPECT_EQ(vorlan_test::screenRow(*m, 6).substr(9, 3), "cd ");
  EXPECT_EQ(vorlan_test::cellAttr(*m, 6, 11), 4);
}

TEST(ScreenImage, MonochromeModeUsesItsOwnBuffer) {
  auto m = vorlan_test::makeMachine();
  ASSERT_TRUE(platform::setVideoMode(*m, 7));
  showScreenImage(*m, menuImage(), 0);
  const std::uint8_t* image = menuImage();
  for (std::uint32_t i = 0; i < 4000; ++i)
    ASSERT_EQ(platform::peekText(*m, platform::kMonoSegment, i), image[i]) << "byte " << i;
  EXPECT_EQ(platform::peekText(*m, platform::kColourSegment, 0), ' ');
}

TEST(ScreenImage, OtherModesGetAMessageAndKeepTheirScreen) {
  for (int mode : {0, 1, 0x12}) {
    auto m = vorlan_test::makeMachine();
    ASSERT_TRUE(platform::setVideoMode(*m, mode));
    auto before = m->video.colourText;
    showScreenImage(*m, formImage(), 0);
    int row = 0, col = 0;
    platform::getCursorPosition(*m, 0, row, col);
    EXPECT_EQ(row, 1) << "mode " << mode;  // the message and its CR LF
    EXPECT_EQ(col, 0);
    if (mode != 0x12) {
      std::string shown;
      for (int i = 0; i < 22; ++i) shown += static_cast<char>(m->video.colourText[i * 2]);
      EXPECT_EQ(shown, "Unsupported Video Mode");
      for (std::size_t i = 44; i < before.size(); ++i)
        ASSERT_EQ(m->video.colourText[i], before[i]) << "mode " << mode << " byte " << i;
    }
  }
}

TEST(ScreenImage, ColourWritesWaitForTheDisplayBetweenRetraces) {
  auto m = vorlan_test::makeMachine();
  std::int64_t before = m->clock.virtualNanos;
  showScreenImage(*m, menuImage(), 0);
  // Every one of the 8000 cells reads the status register at least twice.
  EXPECT_GE(m->clock.virtualNanos - before, 8000 * 2 * 300);
}

struct Placed {
  int row, col;
  std::string_view text;
  int attr;
};

void expectPlaced(const std::uint8_t* image, const Placed& p) {
  for (std::size_t i = 0; i < p.text.size(); ++i) {
    std::size_t at =
        static_cast<std::size_t>(((p.row - 1) * 80 + p.col - 1 + static_cast<int>(i)) * 2);
    ASSERT_EQ(image[at], static_cast<std::uint8_t>(p.text[i]))
        << p.text << " at " << p.row << "," << p.col;
    if (p.attr >= 0) {
      ASSERT_EQ(image[at + 1], p.attr) << p.text << " at " << p.row << "," << p.col + i;
    }
  }
}

TEST(ScreenImage, FormImageHoldsItsTextsWhereTheFormExpectsThem) {
  const Placed placed[] = {
      {1, 1, "InfoForm Designed by Ambelin Frost", -1},
      {1, 46, "Vorlan Productions", -1},
      {2, 1, "App Generator Designed By Pellik", -1},
      {2, 49, "Coder Division", -1},
      {4, 11, "Personal Information", -1},
      {4, 51, "SoP Only Information", -1},
      {16, 11, "Computer Information", -1},
      {16, 44, "Production Capabilities", -1},
      {6, 4, "Handle:", 7},
      {6, 12,
       "[\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9"
       "\xf9\xf9]",
       -1},
      {6, 44, "Are you a SoP or CoSoP (Y/N)", 7},
      {6, 73, "[\xfa\xfa\xfa]", -1},
      {7, 4, "Real Name:", 7},
      {7, 15, "[", 15},
      {7, 37, "]", 15},
      {7, 16, "\xfa", 7},
      {7, 44, "Board Name", 7},
      {7, 55, "[", 15},
      {7, 77, "]", 15},
      {8, 4, "Age:", 7},
      {8, 9, "[\xfa\xfa\xfa]", -1},
      {8, 44, "Phone Number", 7},
      {8, 57, "[(\xfa\xfa\xfa)\xfa\xfa\xfa-\xfa\xfa\xfa\xfa]", -1},
      {8, 58, "(", 1},
      {8, 62, ")", 1},
      {8, 66, "-", 1},
      {8, 59, "\xfa", 7},
      {9, 4, "Gender:", 7},
      {9, 12, "[", 15},
      {9, 37, "]", 15},
      {9, 44, "Megs Online", 7},
      {9, 56, "[", 15},
      {9, 67, "]", 15},
      {10, 4, "Voice Phone Number", 7},
      {10, 23, "[(\xfa\xfa\xfa)\xfa\xfa\xfa-\xfa\xfa\xfa\xfa]", -1},
      {10, 24, "(", 1},
      {10, 28, ")", 1},
      {10, 32, "-", 1},
      {10, 44, "Time Running For", 7},
      {10, 61, "[\xfa\xfa\xfa]", -1},
      {10, 67, "months", -1},
      {11, 4, "Years in the Scene:", 7},
      {11, 24, "[", 15},
      {11, 33, "]", 15},
      {11, 44, "New User Password", 7},
      {11, 62, "[", 15},
      {11, 77, "]", 15},
      {12, 4, "Location:", 7},
      {12, 14, "[", 15},
      {12, 37, "]", 15},
      {12, 44, "Position:", 7},
      {12, 54, "[", 15},
      {12, 77, "]", 15},
      {18, 4, "Computer Type", 7},
      {18, 18, "[", 15},
      {18, 37, "]", 15},
      {19, 4, "Total Meggage:", 7},
      {19, 19, "[", 15},
      {19, 26, "]", 15},
      {20, 4, "Monitor Size", 7},
      {20, 17, "[\xfa\xfa\xfa] inches", -1},
      {21, 4, "Peripherals", 7},
      {21, 16, "[", 15},
      {21, 37, "]", 15},
      {22, 4, "Modem Type", 7},
      {22, 15, "[", 15},
      {22, 37, "]", 15},
  };
  for (const Placed& p : placed) expectPlaced(formImage(), p);
}

TEST(ScreenImage, MenuImageHoldsItsTextsAndCreditLine) {
  const Placed placed[] = {
      {11, 7, "Vorlan Productions AppGen", 0x71},
      {14, 12, "ANSI Artist", 0x1F},
      {15, 12, "Graphic Artist", 0x71},
      {16, 12, "Literary Staff", 0x71},
      {17, 12, "Coder", 0x71},
      {18, 12, "Courier", 0x71},
      {19, 12, "Affiliation Board", 0x71},
      {20, 12, "Musician", 0x71},
      {23, 9, "Coded By Pellik(vorlan)", -1},
      {23, 39, "ver 0.1beta", 8},
      {5, 1,
       std::string_view(
           "                                                                                "),
       8},
  };
  for (const Placed& p : placed) expectPlaced(menuImage(), p);
  // The bottom row holds a credit line of exactly 70 characters.
  const std::uint8_t* row25 = menuImage() + 24 * 160;
  EXPECT_NE(row25[69 * 2], ' ');
  for (int col = 70; col < 80; ++col) EXPECT_EQ(row25[col * 2], ' ');
}

}  // namespace
