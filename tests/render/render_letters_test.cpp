// The render tool draws a piece in the letters its record asks for, or the
// command line does: font, 8 or 9 dots, and the legacy 4:3 stretch.
#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/font_sets.h"
#include "support/command_output.h"
#include "support/png_pixels.h"
#include "support/sauce_fixture.h"
#include "support/temp_dir.h"

namespace {

const std::string kTool = std::string(VORLAN_BINARY_DIR) + "/tools/vorlan-render";

std::string run(const std::string& args, int& status) {
  return vorlan_test::commandOutput(kTool + " " + args + " 2>&1", status);
}

std::string withRecord(const std::string& art, const std::string& font, std::uint8_t flags) {
  vorlan_test::SauceFixture f;
  f.font = font;
  f.flags = flags;
  return art + vorlan_test::sauceBlock(f);
}

// Whether the picture's first two cells show `glyphs` (lines of 8 dots) on
// black, line by line and dot by dot, with the 9th dot dark.
::testing::AssertionResult cellsShow(const vorlan_test::PngPixels& png,
                                     const std::uint8_t* glyphs[2], int lines, int dots) {
  for (int cell = 0; cell < 2; ++cell)
    for (int y = 0; y < lines; ++y)
      for (int x = 0; x < dots; ++x) {
        bool lit = x < 8 && ((glyphs[cell][y] >> (7 - x)) & 1);
        auto rgb = png.at(cell * dots + x, y);
        if ((rgb[0] + rgb[1] + rgb[2] > 0) != lit)
          return ::testing::AssertionFailure() << "cell " << cell << " dot " << x << " line " << y;
      }
  return ::testing::AssertionSuccess();
}

TEST(RenderLetters, PictureSizeFollowsSpacingAspectAndFont) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("letters");
  const std::string art = "A\r\n";
  struct Case {
    std::string file;  // the record's font and flags
    std::string args;
    int width, height;
  } cases[] = {
      {art, "", 720, 16},  // no record: 9 dots, as drawn
      {withRecord(art, "", 0x02), "", 640, 16},
      {withRecord(art, "", 0x04), "", 720, 16},
      {withRecord(art, "", 0x08), "", 720, 22},  // 400 lines become 540
      {withRecord(art, "", 0x0A), "", 640, 19},  // 400 lines become 480
      {withRecord(art, "", 0x10), "", 720, 16},  // square pixels
      {withRecord(art, "IBM EGA", 0x00), "", 640, 14},
      {withRecord(art, "IBM EGA", 0x08), "", 640, 19},  // 350 lines become 480
      {withRecord(art, "IBM VGA50 850", 0x00), "", 720, 8},
      {withRecord(art, "Amiga Topaz 1", 0x00), "", 640, 16},
      {art, "--dots 8 --aspect", 640, 19},
      {withRecord(art, "", 0x0A), "--dots 9 --square", 720, 16},
      {withRecord(art, "IBM EGA", 0x04), "--font \"IBM VGA\"", 720, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    auto file = dir.write("ART.ANS", c.file);
    auto png = dir / "out.png";
    std::filesystem::remove(png);
    int status = -1;
    std::string out =
        run("--rows 2 " + c.args + " --out " + png.string() + " " + file.string(), status);
    ASSERT_EQ(status, 0) << out;
    auto pixels = vorlan_test::readPng(png.string());
    EXPECT_EQ(pixels.width, c.width);
    EXPECT_EQ(pixels.height, c.height);
  }
}

TEST(RenderLetters, PiecesAreDrawnInTheCodePageOrAmigaFontTheyName) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("letters");
  struct Case {
    const char* font;
    std::string args;
    const char* set;
    int lines, dots;
    std::string text;  // the terminal's text of the first cells
  } cases[] = {
      // 8Fh is CP437's A-ring, code page 866's Cyrillic Pe, 850's A-ring.
      {"IBM VGA 866", "", "866", 16, 9, "\u041f\u0440"},
      {"IBM EGA 852", "", "852", 14, 8, "\u0106\u00d3"},
      {"", "--font \"IBM VGA MIK\"", "MIK", 16, 9, "\u041f\u03b1"},
      {"Amiga Topaz 2", "", "Amiga", 16, 8, " \u00e0"},
      {"", "", "437", 16, 9, "\u00c5\u03b1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font + c.args);
    auto file = dir.write("ART.ANS", withRecord("\x8f\xe0\r\n", c.font, 0));
    auto png = dir / "out.png";
    int status = -1;
    run("--rows 2 " + c.args + " --out " + png.string() + " " + file.string(), status);
    ASSERT_EQ(status, 0);
    const platform::FontSet* set = platform::findFontSet(c.set);
    ASSERT_NE(set, nullptr);
    auto pixels = vorlan_test::readPng(png.string());
    ASSERT_EQ(pixels.height, c.lines);
    const std::uint8_t* font = platform::fontSetGlyphs(*set, c.lines);
    const std::uint8_t* glyphs[2] = {font + 0x8F * c.lines, font + 0xE0 * c.lines};
    EXPECT_TRUE(cellsShow(pixels, glyphs, c.lines, c.dots));
    std::string text = run("--rows 2 " + c.args + " " + file.string(), status);
    EXPECT_NE(text.find("m" + c.text), std::string::npos) << text;
  }
}

// A piece read into cells without a font of its own is drawn in the letters
// its record and the options ask for, pixel for pixel as the same letters
// are drawn as text.
TEST(RenderLetters, PiecesReadIntoCellsTakeTheLettersTextTakes) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("letters");
  // 8Fh and E0h differ between code pages; DBh fills the ninth dot.
  const std::string letters = "\x8f\xe0\xdb";
  std::string cells;
  for (char c : letters) cells += std::string{c, '\x07'};
  // Text starts in the viewer's cyan; the cells are grey.
  const std::string grey = "\x1b[0m" + letters;
  auto withBinaryRecord = [&](const std::string& font, std::uint8_t flags) {
    vorlan_test::SauceFixture f;
    f.dataType = 5;
    f.fileType = 40;  // 80 columns
    f.font = font;
    f.flags = flags;
    return cells + vorlan_test::sauceBlock(f);
  };
  const std::string xbin = std::string("XBIN\x1A\x03\0\x01\0\x10\0", 11) + cells;
  struct Case {
    const char* name;
    std::string piece;
    std::string text;  // the same letters as text art, with the same record
    std::string args;
    int width, height;
  } cases[] = {
      {"ART.BIN", withBinaryRecord("", 0x02), withRecord(grey, "", 0x02), "", 640, 16},
      {"ART.BIN", withBinaryRecord("", 0x08), withRecord(grey, "", 0x08), "", 720, 22},
      {"ART.BIN", withBinaryRecord("IBM VGA 866", 0), withRecord(grey, "IBM VGA 866", 0), "", 720,
       16},
      {"ART.BIN", withBinaryRecord("IBM EGA 850", 0x08), withRecord(grey, "IBM EGA 850", 0x08), "",
       640, 19},
      {"ART.BIN", withBinaryRecord("IBM VGA50 850", 0), withRecord(grey, "IBM VGA50 850", 0), "",
       720, 8},
      {"ART.BIN", withBinaryRecord("Amiga Topaz 1", 0x04), withRecord(grey, "Amiga Topaz 1", 4), "",
       720, 16},
      {"ART.BIN", withBinaryRecord("", 0x0A), withRecord(grey, "", 0x0A), "--dots 9 --square", 720,
       16},
      {"ART.BIN", withBinaryRecord("IBM EGA", 0x04), withRecord(grey, "IBM EGA", 0x04),
       "--font \"IBM VGA 866\"", 720, 16},
      {"ART.BIN", cells, grey, "--dots 8 --aspect", 640, 19},
      {"ART.PCB", letters, grey, "--font \"IBM EGA 852\" --aspect", 640, 19},
      {"ART.TND", "\x18TUNDRA24" + letters, grey, "--font \"IBM VGA 866\" --dots 8", 640, 16},
      {"ART.XB", xbin, grey, "--font \"IBM VGA50 866\" --aspect", 27, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    auto piece = dir.write(c.name, c.piece);
    auto text = dir.write("ART.ANS", c.text);
    int status = -1;
    std::string out =
        run("--rows 1 " + c.args + " --out " + (dir / "piece.png").string() + " " + piece.string(),
            status);
    ASSERT_EQ(status, 0) << out;
    run("--rows 1 " + c.args + " --out " + (dir / "text.png").string() + " " + text.string(),
        status);
    ASSERT_EQ(status, 0);
    auto drawn = vorlan_test::readPng((dir / "piece.png").string());
    auto expected = vorlan_test::readPng((dir / "text.png").string());
    EXPECT_EQ(drawn.width, c.width);
    EXPECT_EQ(drawn.height, c.height);
    // The three cells of letters, as text draws them at 80 columns.
    ASSERT_EQ(drawn.height, expected.height);
    const int lettersWide = expected.width / 80 * 3;
    ASSERT_GE(drawn.width, lettersWide);
    int differ = 0;
    for (int y = 0; y < drawn.height; ++y)
      for (int x = 0; x < lettersWide; ++x) differ += drawn.at(x, y) != expected.at(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// A piece's own font is part of it: --font does not replace it, and says
// so; the spacing and the stretch still apply.
TEST(RenderLetters, APieceKeepsItsOwnFont) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("letters");
  // 2 x 1 cells of code DBh, in a font whose every glyph is solid.
  auto xbin = dir.write("OWN.XB", std::string("XBIN\x1A\x02\0\x01\0\x10\x02", 11) +
                                      std::string(4096, '\xff') + "\xdb\x07\xdb\x07");
  auto png = dir / "own.png";
  int status = -1;
  std::string out =
      run("--font \"IBM VGA 866\" --dots 8 --aspect --out " + png.string() + " " + xbin.string(),
          status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("OWN.XB: drawn in its own font"), std::string::npos) << out;
  auto pixels = vorlan_test::readPng(png.string());
  EXPECT_EQ(pixels.width, 2 * 8);
  EXPECT_EQ(pixels.height, 19);  // 16 of 400 lines, stretched to 480
  EXPECT_EQ(pixels.at(15, 18), (std::array<int, 3>{170, 170, 170}));
  std::string info = run("--info --dots 8 " + xbin.string(), status);
  for (const char* line :
       {" Drawn in:       its own font, 16 lines a letter\n", " Letters:        8 dots a letter\n"})
    EXPECT_NE(info.find(line), std::string::npos) << line << " in\n" << info;
}

TEST(RenderLetters, InfoAndListSayWhichFontIsDrawn) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("letters");
  auto file = dir.write("ART.ANS", withRecord("x", "Amiga MicroKnight", 0x0A));
  int status = -1;
  std::string info = run("--info " + file.string(), status);
  EXPECT_EQ(status, 0);
  for (const char* line : {" Drawn in:       Amiga Topaz 2 (nearest to Amiga MicroKnight)\n",
                           " Letters:        8 dots a letter\n",
                           " Aspect:         stretched to 4:3, as the record asks\n"})
    EXPECT_NE(info.find(line), std::string::npos) << line << " in\n" << info;
  std::string list = run("--font list", status);
  EXPECT_EQ(status, 0);
  for (const char* line : {"IBM VGA\n", "IBM EGA43 858\n", "IBM VGA KAM\n", "Amiga Topaz 2\n",
                           "Amiga mO'sOul  (drawn in Amiga Topaz 2, the nearest we have)\n"})
    EXPECT_NE(list.find(line), std::string::npos) << line;
  for (const char* args : {"--font", "--font \"IBM XGA\" x", "--dots 7 x", "--dots"}) {
    std::string out = run(args, status);
    EXPECT_NE(status, 0) << args;
    EXPECT_NE(out.find("vorlan-render: "), std::string::npos) << args;
  }
}

}  // namespace
