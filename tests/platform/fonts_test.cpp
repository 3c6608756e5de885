// The screen fonts made at build time and the built-in copies.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/builtin_font.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path dataDir() { return fs::path(VORLAN_BINARY_DIR) / "data"; }

std::vector<std::uint8_t> fontFile(int n) {
  return readBytes(dataDir() / ("vrl-fnt" + std::to_string(n) + ".bin"));
}

bool sameGlyph(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int code) {
  return std::equal(a.begin() + code * 16, a.begin() + code * 16 + 16, b.begin() + code * 16);
}

// The codes at which a font differs from the plain viewing font.
std::vector<int> changedCodes(const std::vector<std::uint8_t>& font) {
  auto plain = fontFile(2);
  std::vector<int> codes;
  for (int c = 0; c < 256; ++c)
    if (!sameGlyph(font, plain, c)) codes.push_back(c);
  return codes;
}

int litDots(const std::uint8_t* glyph, int lines, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < std::min(y1, lines); ++y)
    for (int x = x0; x < x1; ++x) n += (glyph[y] >> (7 - x)) & 1;
  return n;
}

TEST(Fonts, FilesAreFullFontsAndLieBesideTheViewer) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    auto bytes = fontFile(n);
    EXPECT_EQ(bytes.size(), 4096u);
    auto beside = readBytes(fs::path(VORLAN_BINARY_DIR) / "viewer" /
                            ("vrl-fnt" + std::to_string(n) + ".bin"));
    EXPECT_EQ(beside, bytes);
  }
}

TEST(Fonts, BuiltInViewingFontIsTheViewingFontFile) {
  const auto& builtin = platform::builtinFont8x16();
  auto file = fontFile(2);
  ASSERT_EQ(file.size(), builtin.size());
  EXPECT_TRUE(std::equal(builtin.begin(), builtin.end(), file.begin()));
  EXPECT_GT(litDots(&builtin['A' * 16], 16, 0, 8, 0, 16), 10);
  EXPECT_EQ(litDots(&builtin[' ' * 16], 16, 0, 8, 0, 16), 0);
}

TEST(Fonts, BrowserFontChangesExactlyTheLegendIconsAndTheFrameMark) {
  std::vector<int> expected{0x87};
  for (int c = 0xC1; c <= 0xCC; ++c) expected.push_back(c);
  for (int c = 0xD0; c <= 0xD2; ++c) expected.push_back(c);
  auto font = fontFile(1);
  EXPECT_EQ(changedCodes(font), expected);
  for (int c : expected) EXPECT_GT(litDots(&font[c * 16], 16, 0, 8, 0, 16), 4) << std::hex << c;
}

TEST(Fonts, HelpFontArrowsPointTheirWay) {
  auto font = fontFile(3);
  EXPECT_EQ(changedCodes(font), (std::vector<int>{0x8A, 0x8B, 0x8C, 0x8D}));
  // An arrow ends in a sharp tip on one side and a blunt stem on the other:
  // the outermost lit column (or row) on the tip's side holds fewer dots.
  struct Arrow {
    int code;
    const char* way;
    bool horizontal;  // counts columns, else rows
    bool tipAtStart;  // tip on the left (or top)
  };
  const Arrow arrows[] = {{0x8A, "left", true, true},
                          {0x8B, "right", true, false},
                          {0x8C, "up", false, true},
                          {0x8D, "down", false, false}};
  for (const Arrow& a : arrows) {
    SCOPED_TRACE(a.way);
    const std::uint8_t* g = &font[a.code * 16];
    std::vector<int> counts;  // dots per column (horizontal) or per row, lit lines only
    for (int i = 0; i < (a.horizontal ? 8 : 16); ++i) {
      int n = a.horizontal ? litDots(g, 16, i, i + 1, 0, 16) : litDots(g, 16, 0, 8, i, i + 1);
      if (n) counts.push_back(n);
    }
    ASSERT_GE(counts.size(), 3u);
    int tip = a.tipAtStart ? counts.front() : counts.back();
    int tail = a.tipAtStart ? counts.back() : counts.front();
    EXPECT_LT(tip, tail);
  }
}

// The 50-row font must follow CP437: the line and block characters that art
// is drawn with have fixed shapes whatever the design of the letters.
TEST(Fonts, EightByEightFontHasTheCp437Blocks) {
  const auto& f = platform::builtinFont8x8();
  auto rows = [&](int code) { return std::vector<std::uint8_t>(&f[code * 8], &f[code * 8] + 8); };
  using R = std::vector<std::uint8_t>;
  EXPECT_EQ(rows(0xDB), R(8, 0xFF));                               // full block
  EXPECT_EQ(rows(0xDC), (R{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));  // lower half
  EXPECT_EQ(rows(0xDF), (R{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));  // upper half
  EXPECT_EQ(rows(0xDD), R(8, 0xF0));                               // left half
  EXPECT_EQ(rows(0xDE), R(8, 0x0F));                               // right half
  EXPECT_EQ(rows(' '), R(8, 0));
  EXPECT_EQ(rows(0xFF), R(8, 0));  // non-breaking blank
  R vertical = rows(0xB3);         // single vertical line
  EXPECT_NE(vertical[0], 0);
  EXPECT_EQ(vertical, R(8, vertical[0]));
  R horizontal = rows(0xC4);  // single horizontal line
  EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0xFF), 1);
  EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0), 7);
  EXPECT_GT(litDots(&f['A' * 8], 8, 0, 8, 0, 8), 8);
  // The codes where other code pages put other letters: cent, yen, guillemet.
  for (int c : {0x9B, 0x9D, 0xAF}) EXPECT_NE(rows(c), R(8, 0)) << std::hex << c;
  EXPECT_NE(rows(0x9B), rows(0xED));  // cent is not the o-slash-like phi
}

// Faults in the drawn glyphs stop the build with a message instead of
// producing a font with holes in it.
TEST(Fonts, GeneratorRefusesBadGlyphPictures) {
  fs::path maker = dataDir() / "make_fonts";
  ASSERT_TRUE(fs::exists(maker));
  vorlan_test::TempDir temp("fonts");
  const fs::path& dir = temp.path();
  std::string row8 = "........\n", row16 = "................\n";
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  std::string otherD2 = "pair D1 D2 \"xx\"\n" + repeat(row16, 15) + "...............#\n";
  std::string otherShownD2 = "pair D1 D2 \"xy\"\n" + repeat(row16, 16);
  struct Case {
    const char* fault;
    std::string text;
  };
  const Case cases[] = {
      {"too few lines", "font vrl-fnt3.bin\nglyph 8A \"<\"\n" + repeat(row8, 15)},
      {"wrong width", "font vrl-fnt3.bin\nglyph 8A \"<\"\n" + repeat(row8, 15) + ".........\n"},
      {"stray character", "font vrl-fnt3.bin\nglyph 8A \"<\"\n" + repeat(row8, 15) + "...x....\n"},
      {"bad code", "font vrl-fnt3.bin\nglyph 8G \"<\"\n" + repeat(row8, 16)},
      {"negative code", "font vrl-fnt3.bin\nglyph -1 \"<\"\n" + repeat(row8, 16)},
      {"unknown font", "font vrl-fnt9.bin\nglyph 8A \"<\"\n" + repeat(row8, 16)},
      {"no font line", "glyph 8A \"<\"\n" + repeat(row8, 16)},
      {"font without a name", "font vrl-fnt3.bin\nfont\nglyph 8A \"<\"\n" + repeat(row8, 16)},
      {"shared half drawn twice differently",
       "font vrl-fnt1.bin\npair D0 D2 \"xx\"\n" + repeat(row16, 16) + otherD2},
      {"shared half shown twice differently",
       "font vrl-fnt1.bin\npair D0 D2 \"xx\"\n" + repeat(row16, 16) + otherShownD2},
      {"nothing shown in a terminal", "font vrl-fnt3.bin\nglyph 8A\n" + repeat(row8, 16)},
      {"one character for two codes", "font vrl-fnt1.bin\npair D0 D2 \"x\"\n" + repeat(row16, 16)},
      {"unquoted", "font vrl-fnt3.bin\nglyph 8A <\n" + repeat(row8, 16)},
      {"not UTF-8", "font vrl-fnt3.bin\nglyph 8A \"\xE2\x86\"\n" + repeat(row8, 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    fs::path glyphs = dir / "glyphs.txt", errors = dir / "errors.txt";
    std::ofstream(glyphs, std::ios::binary) << c.text;
    // The glyphs are read before any font, so a missing font folder cannot
    // be what makes the run fail.
    std::string none = " " + (dir / "no-fonts").string();
    std::string command = maker.string() + " " + glyphs.string() + none + none + none + none + " " +
                          dir.string() + " 2>" + errors.string();
    EXPECT_NE(std::system(command.c_str()), 0);
    auto message = readBytes(errors);
    EXPECT_NE(std::string(message.begin(), message.end()).find("glyphs.txt: "), std::string::npos);
  }
}

}  // namespace
