// The letters a SAUCE record asks for: its font, spacing and aspect.
#include <string>

#include <gtest/gtest.h>

#include "support/sauce_fixture.h"
#include "viewer/render/letters/art_letters.h"

namespace {

using vorlan::ArtAspect;
using vorlan::ArtLetters;

vorlan::SauceRecord record(const vorlan_test::SauceFixture& f) {
  return vorlan::parseSauce(vorlan_test::sauceBlock(f))->record;
}

TEST(ArtLetters, FontNamesGiveTheirCodePageHeightAndSpacing) {
  struct Case {
    const char* name;
    const char* drawn;
    bool nearest;
    const char* set;
    int height;
    int dots;
  };
  const Case cases[] = {
      {"", "IBM VGA", false, "437", 16, 9},
      {"IBM VGA", "IBM VGA", false, "437", 16, 9},
      {"IBM VGA 437", "IBM VGA", false, "437", 16, 9},
      {"ibm vga 850", "IBM VGA 850", false, "850", 16, 9},
      {"IBM VGA50 866", "IBM VGA50 866", false, "866", 8, 9},
      {"IBM EGA", "IBM EGA", false, "437", 14, 8},
      {"IBM EGA43 KAM", "IBM EGA43 KAM", false, "KAM", 8, 8},
      {"IBM VGA 872", "IBM VGA 872", false, "872", 16, 9},
      {"IBM VGA25G 737", "IBM VGA 737", true, "737", 16, 9},
      {"Amiga Topaz 2", "Amiga Topaz 2", false, "Amiga", 16, 8},
      {"Amiga MicroKnight+", "Amiga Topaz 2", true, "Amiga", 16, 8},
      {"Amiga mO'sOul", "Amiga Topaz 2", true, "Amiga", 16, 8},
      {"C64 PETSCII unshifted", "IBM VGA", true, "437", 16, 9},
      {"IBM VGA 999", "IBM VGA", true, "437", 16, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArtLetters l = vorlan::lettersForFont(c.name);
    EXPECT_EQ(l.drawn, c.drawn);
    EXPECT_EQ(l.nearest, c.nearest);
    ASSERT_NE(l.set, nullptr);
    EXPECT_EQ(l.set->name, c.set);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.dots, c.dots);
  }
  for (const char* name : {"IBM VGA 437", "ibm ega43", "Amiga P0T-NOoDLE"})
    EXPECT_TRUE(vorlan::knownFontName(name)) << name;
  for (const char* name : {"", "IBM VGA 999", "C64 PETSCII unshifted"})
    EXPECT_FALSE(vorlan::knownFontName(name)) << name;
  // Every name listed is one we draw as itself.
  for (const std::string& name : vorlan::knownFontNames()) {
    if (name.rfind("Amiga", 0) == 0 || name.rfind("IBM VGA25G", 0) == 0) continue;
    EXPECT_FALSE(vorlan::lettersForFont(name).nearest) << name;
  }
}

TEST(ArtLetters, FlagsGiveSpacingAndAspect) {
  struct Case {
    std::uint8_t dataType;
    std::uint8_t flags;
    int dots;
    bool dotsGiven;
    ArtAspect aspect;
  };
  const Case cases[] = {
      {1, 0x00, 9, false, ArtAspect::NotGiven}, {1, 0x02, 8, true, ArtAspect::NotGiven},
      {1, 0x04, 9, true, ArtAspect::NotGiven},  {1, 0x06, 9, false, ArtAspect::NotGiven},
      {1, 0x08, 9, false, ArtAspect::Legacy},   {1, 0x10, 9, false, ArtAspect::Square},
      {1, 0x18, 9, false, ArtAspect::NotGiven}, {5, 0x0B, 8, true, ArtAspect::Legacy},
      {2, 0x0B, 9, false, ArtAspect::NotGiven},  // a bitmap's flags mean nothing here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dataType) << " " << std::hex << int(c.flags));
    vorlan_test::SauceFixture f;
    f.dataType = c.dataType;
    f.flags = c.flags;
    ArtLetters l = vorlan::artLetters(record(f));
    EXPECT_EQ(l.dots, c.dots);
    EXPECT_EQ(l.dotsGiven, c.dotsGiven);
    EXPECT_EQ(l.aspect, c.aspect);
  }
  // The record's font and its spacing together: an EGA font drawn 9 wide.
  vorlan_test::SauceFixture f;
  f.font = "IBM EGA 850";
  f.flags = 0x04;
  ArtLetters l = vorlan::artLetters(record(f));
  EXPECT_EQ(l.drawn, "IBM EGA 850");
  EXPECT_EQ(l.dots, 9);
  EXPECT_FALSE(vorlan::artLetters(std::nullopt).nearest);
}

// A piece with its own font was drawn 8 dots a letter by its editor: so it
// is shown, unless its record asks for 9; the VGA's own letters keep 9.
TEST(ArtLetters, OwnFontsAreEightDotsUnlessTheRecordAsks) {
  struct Case {
    int ownFontLines;
    std::uint8_t flags;  // of a character record, 0xFF for none
    int dots;
    const char* said;
  } cases[] = {
      {16, 0xFF, 8, " Letters:        8 dots a letter, as its editor drew them"},
      {8, 0x00, 8, " Letters:        8 dots a letter, as its editor drew them"},
      {16, 0x04, 9, " Letters:        9 dots a letter"},
      {16, 0x02, 8, " Letters:        8 dots a letter"},
      {0, 0xFF, 9, " Letters:        9 dots a letter, as the font has them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ownFontLines << " " << int(c.flags));
    vorlan_test::SauceFixture f;
    f.flags = c.flags;
    const ArtLetters l = vorlan::artLetters(
        c.flags == 0xFF ? std::optional<vorlan::SauceRecord>() : record(f), c.ownFontLines);
    EXPECT_EQ(l.dots, c.dots);
    EXPECT_EQ(vorlan::letterInfoLines(l, true)[1], c.said);
  }
}

TEST(ArtLetters, LegacyStretchFillsFourByThree) {
  ArtLetters vga = vorlan::lettersForFont("IBM VGA");
  EXPECT_EQ(vorlan::stretchedLines(vga, 400), 540);  // 720x400 shown as 720x540
  vga.dots = 8;
  EXPECT_EQ(vorlan::stretchedLines(vga, 400), 480);  // 640x400 as 640x480
  EXPECT_EQ(vorlan::stretchedLines(vorlan::lettersForFont("IBM EGA"), 350), 480);
  EXPECT_EQ(vorlan::stretchedLines(vorlan::lettersForFont("IBM VGA50"), 400), 480 * 9 / 8);
}

TEST(ArtLetters, InfoLinesSayFontSpacingAndAspect) {
  vorlan_test::SauceFixture f;
  f.font = "Amiga P0T-NOoDLE";
  f.flags = 0x08;
  auto lines = vorlan::letterInfoLines(vorlan::artLetters(record(f)), true);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " Drawn in:       Amiga Topaz 2 (nearest to Amiga P0T-NOoDLE)");
  EXPECT_EQ(lines[1], " Letters:        8 dots a letter, as the font has them");
  EXPECT_EQ(lines[2], " Aspect:         stretched to 4:3, as the record asks");
  // Code page 864's Arabic letters that the VGA's font lacks.
  const platform::FontSet* cp864 = platform::findFontSet("864");
  ASSERT_NE(cp864, nullptr);
  EXPECT_EQ(vorlan::letterInfoLines(vorlan::lettersForFont("IBM VGA 864"), true)[0],
            " Drawn in:       IBM VGA 864, " + std::to_string(cp864->standIns) +
                " letters from another font, " + std::to_string(cp864->missing) + " blank");
  auto plain = vorlan::letterInfoLines(vorlan::artLetters(std::nullopt), false);
  EXPECT_EQ(plain[0], " Drawn in:       IBM VGA");
  EXPECT_EQ(plain[2], " Aspect:         as drawn, square pixels");
}

}  // namespace
