// Glyphs a loaded font redraws show as the closest symbol, chosen from the
// glyph's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/builtin_font.h"
#include "platform/cp437.h"
#include "platform/display/terminal/glyph_matcher.h"
#include "platform/font_sets.h"

namespace {

using namespace platform;

const std::array<std::uint8_t, 4096>& standard() { return builtinFont8x16(); }

std::array<std::uint8_t, 16> glyphOf(int code) {
  std::array<std::uint8_t, 16> g{};
  std::copy_n(&standard()[code * 16], 16, g.begin());
  return g;
}

std::array<std::uint8_t, 16> shifted(std::array<std::uint8_t, 16> g, int right, int down) {
  std::array<std::uint8_t, 16> out{};
  for (int y = 0; y < 16; ++y) {
    int from = y - down;
    if (from < 0 || from >= 16) continue;
    out[y] = static_cast<std::uint8_t>(right >= 0 ? g[from] >> right : g[from] << -right);
  }
  return out;
}

char32_t closest(const std::array<std::uint8_t, 16>& g, int at = -1) {
  return closestSymbol(GlyphBits(g.data(), 16), 16, standard(), at);
}

class GlyphMatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bool blank = std::all_of(standard().begin(), standard().end(), [](auto b) { return b == 0; });
    if (blank) GTEST_SKIP() << "the built-in font is blank in this build";
  }
};

TEST_F(GlyphMatcherTest, ShapesFindTheirSymbol) {
  std::array<std::uint8_t, 16> checker{}, leftHalf{}, lowerQuarter{}, topLeftQuadrant{};
  for (int y = 0; y < 16; ++y) {
    checker[y] = y % 2 ? 0x55 : 0xAA;
    leftHalf[y] = 0xF0;
    lowerQuarter[y] = y >= 12 ? 0xFF : 0;
    topLeftQuadrant[y] = y < 8 ? 0xF0 : 0;
  }
  struct Case {
    const char* what;
    std::array<std::uint8_t, 16> glyph;
    char32_t expected;
  };
  const Case cases[] = {
      {"up arrow moved one dot right", shifted(glyphOf(0x18), 1, 0), U'\u2191'},
      {"left arrow moved one line down", shifted(glyphOf(0x1B), 0, 1), U'\u2190'},
      {"right-pointing triangle", glyphOf(0x10), U'\u25BA'},
      {"letter A one dot right", shifted(glyphOf('A'), 1, 0), U'A'},
      {"dither of half the dots", checker, U'\u2592'},
      {"left half", leftHalf, U'\u258C'},
      {"lower quarter", lowerQuarter, U'\u2582'},
      {"top-left quadrant", topLeftQuadrant, U'\u2598'},
      {"nothing lit", std::array<std::uint8_t, 16>{}, U' '},
  };
  for (const auto& c : cases) EXPECT_EQ(closest(c.glyph), c.expected) << c.what;
}

TEST_F(GlyphMatcherTest, StandardFontKeepsEveryCodeAsItIs) {
  GlyphTable t = matchFont(standard(), 16, standard());
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(t[code], cp437ToUnicode(static_cast<std::uint8_t>(code))) << code;
}

TEST_F(GlyphMatcherTest, OnlyRedrawnCodesChangeAndAnyCodeMayBeRedrawn) {
  auto font = standard();
  // An art pack's font drawing arrows over accented letters and a block over 'x'.
  auto put = [&](int code, const std::array<std::uint8_t, 16>& g) {
    std::copy(g.begin(), g.end(), font.begin() + code * 16);
  };
  put(0x8A, glyphOf(0x1B));
  put(0x8D, shifted(glyphOf(0x19), 1, 1));
  std::array<std::uint8_t, 16> full;
  full.fill(0xFF);
  put('x', full);
  GlyphTable t = matchFont(font, 16, standard());
  EXPECT_EQ(t[0x8A], U'\u2190');
  EXPECT_EQ(t[0x8D], U'\u2193');
  EXPECT_EQ(t['x'], U'\u2588');
  EXPECT_EQ(t['y'], U'y');
  EXPECT_EQ(t[0x8B], cp437ToUnicode(0x8B));
}

TEST_F(GlyphMatcherTest, AStandardFontThatIsSlightlyDifferentKeepsItsLetters) {
  auto font = standard();
  for (int code = 'A'; code <= 'Z'; ++code) font[code * 16 + 15] ^= 0x80;  // one stray dot each
  GlyphTable t = matchFont(font, 16, standard());
  for (int code = 'A'; code <= 'Z'; ++code) EXPECT_EQ(t[code], static_cast<char32_t>(code));
}

TEST_F(GlyphMatcherTest, FiftyRowFontComparesWithTheEightLineFont) {
  GlyphMatcher matcher;
  std::array<std::uint8_t, 4096> font{};
  const auto& eight = builtinFont8x8();
  std::copy(eight.begin(), eight.end(), font.begin());
  std::copy_n(&eight[0x18 * 8], 8, &font[0x8C * 8]);  // an up arrow at 8Ch
  const GlyphTable& t = matcher.table(font, 8);
  EXPECT_EQ(t[0x8C], U'\u2191');
  EXPECT_EQ(t['a'], U'a');
}

// A piece's own font of a height no standard font has is seen at 16 lines:
// the standard letters drawn 24 lines high keep their characters, and an
// arrow put at 8Ch shows as one, as it does in a font of 10 lines (which
// lose too many lines for every letter to stay apart).
TEST_F(GlyphMatcherTest, AFontOfAnotherHeightIsSeenAtSixteenLines) {
  GlyphMatcher matcher;
  for (const int height : {10, 24}) {
    SCOPED_TRACE(height);
    // Each line the standard font's line under its middle.
    auto line = [&](std::size_t code, int y) {
      return standard()[code * 16 + static_cast<std::size_t>((2 * y + 1) * 16 / (2 * height))];
    };
    std::vector<std::uint8_t> font(static_cast<std::size_t>(256 * height));
    for (std::size_t g = 0; g < 256; ++g)
      for (int y = 0; y < height; ++y)
        font[g * static_cast<std::size_t>(height) + static_cast<std::size_t>(y)] =
            line(g == 0x8C ? 0x18 : g, y);
    const GlyphTable& t = matcher.table(font, height);
    EXPECT_EQ(t[0x8C], U'\u2191');
    if (height == 24) {
      for (char32_t c = U'0'; c <= U'z'; ++c) EXPECT_EQ(t[c], c);
    }
    EXPECT_EQ(t['A'], U'A');
    EXPECT_EQ(t[0xDB], U'\u2588');
  }
}

TEST_F(GlyphMatcherTest, SwitchingBetweenFontsGivesEachItsOwnTable) {
  auto plain = standard();
  auto arrows = standard();
  std::copy_n(&standard()[0x18 * 16], 16, &arrows[0x8C * 16]);
  GlyphMatcher matcher;
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(matcher.table(arrows, 16)[0x8C], U'\u2191');
    EXPECT_EQ(matcher.table(plain, 16)[0x8C], cp437ToUnicode(0x8C));
  }
}

std::array<std::uint8_t, 4096> builtFont(const char* name) {
  std::ifstream in(std::string(VORLAN_BINARY_DIR "/data/") + name, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::array<std::uint8_t, 4096> font{};
  if (bytes.size() == font.size()) std::copy(bytes.begin(), bytes.end(), font.begin());
  return font;
}

// Our own help font draws arrows at 8Ah-8Dh; the matcher alone finds them
// from the pictures too, as it would in a pack's font drawn alike.
TEST_F(GlyphMatcherTest, HelpFontArrows) {
  auto font = builtFont("vrl-fnt3.bin");
  GlyphTable t = matchFont(font, 16, standard());
  EXPECT_EQ(t[0x8A], U'\u2190');
  EXPECT_EQ(t[0x8B], U'\u2192');
  EXPECT_EQ(t[0x8C], U'\u2191');
  EXPECT_EQ(t[0x8D], U'\u2193');
}

// The glyphs we drew show as the characters chosen for them, known by their
// pictures wherever they come from; a font that draws those codes otherwise
// goes through the matcher.
TEST_F(GlyphMatcherTest, OurOwnGlyphsShowTheirChosenCharacters) {
  GlyphMatcher matcher;
  const std::pair<int, char32_t> browser[] = {
      {0xC1, U'?'},      {0xC2, U' '},      {0xC3, U'*'},      {0xC4, U'.'},
      {0xC5, U'\u25A1'}, {0xC6, U' '},      {0xC7, U'\u2261'}, {0xC8, U'\u2195'},
      {0xC9, U'\u25B2'}, {0xCA, U'\u263C'}, {0xCB, U'\u00B1'}, {0xCC, U' '},
      {0xD0, U'\u221A'}, {0xD1, U'\u00D7'}, {0xD2, U'\u2261'}, {0x87, U'\u2192'}};
  auto font1 = builtFont("vrl-fnt1.bin");
  const GlyphTable& t1 = matcher.table(font1, 16);
  for (auto [code, shown] : browser) EXPECT_EQ(t1[code], shown) << std::hex << code;
  const GlyphTable& t3 = matcher.table(builtFont("vrl-fnt3.bin"), 16);
  EXPECT_EQ((std::array{t3[0x8A], t3[0x8B], t3[0x8C], t3[0x8D]}),
            (std::array{U'\u2190', U'\u2192', U'\u2191', U'\u2193'}));

  // A pack's font: its own picture at C1h, and our F1 picture moved to C3h.
  auto pack = font1;
  std::copy_n(&standard()[0x18 * 16], 16, &pack[0xC1 * 16]);
  std::copy_n(&font1[0xC1 * 16], 16, &pack[0xC3 * 16]);
  const GlyphTable& tp = matcher.table(pack, 16);
  EXPECT_EQ(tp[0xC1], U'\u2191');
  EXPECT_NE(tp[0xC3], U'?');
  EXPECT_NE(tp[0xC3], U'*');
  EXPECT_EQ(tp[0xC2], U' ');  // the rest of ours stays ours
}

// A piece in another code page shows that page's characters: the letters
// of its font set are the standard, its characters what they show, and a
// glyph redrawn over them still finds its nearest symbol.
TEST(GlyphTables, FollowTheLoadedFontSet) {
  const auto sets = platform::fontSets();
  const auto at = std::find_if(sets.begin(), sets.end(),
                               [](const platform::FontSet& s) { return s.name == "866"; });
  ASSERT_NE(at, sets.end());
  const int index = static_cast<int>(at - sets.begin());
  std::array<std::uint8_t, 4096> font{};
  std::copy_n(at->glyphs16, 4096, font.begin());
  platform::GlyphMatcher matcher;
  const GlyphTable& t = matcher.table(font, 16, index);
  EXPECT_EQ(t[0x8F], U'\u041F');  // Cyrillic Pe, where code page 437 has A-ring
  EXPECT_EQ(t[0xE0], U'\u0440');
  EXPECT_EQ(t[0xDB], U'\u2588');
  EXPECT_EQ(t['A'], U'A');
  // The same glyphs seen as code page 437 (a font file) show its letters.
  EXPECT_EQ(matcher.table(font, 16)[0x41], U'A');
  std::copy_n(at->glyphs8, 2048, font.begin());
  EXPECT_EQ(matcher.table(font, 8, index)[0x8F], U'\u041F');
  // The EGA's 14-line letters of code page 437 show its own characters.
  std::copy_n(platform::cp437FontSet().glyphs14, 256 * 14, font.begin());
  const GlyphTable& ega = matcher.table(font, 14);
  EXPECT_EQ(ega[0x8F], U'\u00C5');
  EXPECT_EQ(ega['A'], U'A');
  EXPECT_EQ(ega[0xDB], U'\u2588');
}

}  // namespace
