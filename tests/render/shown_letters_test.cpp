// While a piece is shown the machine holds its letters; afterwards its own.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/font_sets.h"
#include "platform/frame.h"
#include "platform/video_bios.h"
#include "support/test_machine.h"
#include "viewer/render/letters/shown_letters.h"

namespace {

TEST(ShownLetters, LoadTheSetSpacingAndAspectAndPutThemBack) {
  auto m = vorlan_test::makeMachine();
  const auto before16 = m->video.font16;
  const platform::FontSet& cp866 = *platform::findFontSet("866");
  vorlan::ArtLetters letters = vorlan::lettersForFont("IBM VGA 866");
  letters.dots = 8;
  letters.aspect = vorlan::ArtAspect::Square;
  for (bool fifty : {false, true}) {
    SCOPED_TRACE(fifty ? "50 rows" : "25 rows");
    if (fifty) platform::setFiftyRows(*m);
    const auto before8 = m->video.font8;
    {
      vorlan::ShownLetters shown(*m, letters);
      platform::Frame f = platform::captureFrame(*m);
      EXPECT_EQ(f.dots, 8);
      EXPECT_TRUE(f.squarePixels);
      EXPECT_EQ(platform::fontSets()[static_cast<std::size_t>(f.fontSet)].name, "866");
      EXPECT_EQ(f.rows, fifty ? 50 : 25);  // the rows stay as the view mode set them
      const std::uint8_t* glyphs = fifty ? cp866.glyphs8 : cp866.glyphs16;
      EXPECT_TRUE(std::equal(glyphs, glyphs + (fifty ? 2048 : 4096), f.font.begin()));
    }
    platform::Frame f = platform::captureFrame(*m);
    EXPECT_EQ(f.dots, 9);
    EXPECT_FALSE(f.squarePixels);
    EXPECT_EQ(f.fontSet, 0);
    EXPECT_EQ(m->video.font16, before16);
    EXPECT_EQ(m->video.font8, before8);
  }
}

TEST(ShownLetters, CodePage437KeepsTheLoadedViewingFont) {
  auto m = vorlan_test::makeMachine();
  std::array<std::uint8_t, 4096> ownFont{};
  ownFont['A' * 16 + 3] = 0x81;  // a pack's own viewing font
  platform::loadUserFont(*m, ownFont);
  vorlan::ShownLetters shown(*m, vorlan::lettersForFont("IBM VGA"));
  EXPECT_EQ(m->video.font16, ownFont);
}

// The EGA's letters are 14 lines high: the 25-row screen takes 350 lines
// while they are shown; the 50-row screen keeps its 8-line letters.
TEST(ShownLetters, EgaLettersMakeTheScreenFourteenLinesARow) {
  auto m = vorlan_test::makeMachine();
  const platform::FontSet& cp437 = platform::cp437FontSet();
  {
    vorlan::ShownLetters shown(*m, vorlan::lettersForFont("IBM EGA"));
    platform::Frame f = platform::captureFrame(*m);
    EXPECT_EQ(f.charHeight, 14);
    EXPECT_EQ(f.rows, 25);
    EXPECT_EQ(f.dots, 8);
    EXPECT_TRUE(std::equal(cp437.glyphs14, cp437.glyphs14 + 256 * 14, f.font.begin()));
  }
  EXPECT_EQ(platform::captureFrame(*m).charHeight, 16);
  const platform::Frame back = platform::captureFrame(*m);
  EXPECT_TRUE(std::equal(m->video.font16.begin(), m->video.font16.end(), back.font.begin()));
  platform::setFiftyRows(*m);
  {
    vorlan::ShownLetters shown(*m, vorlan::lettersForFont("IBM EGA 850"));
    EXPECT_EQ(platform::captureFrame(*m).charHeight, 8);
    EXPECT_EQ(platform::captureFrame(*m).rows, 50);
  }
  EXPECT_EQ(platform::captureFrame(*m).charHeight, 8);
}

}  // namespace
