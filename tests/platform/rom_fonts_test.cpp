// The letters of the built fonts against the IBM ROM fonts they are made
// from, glyph by glyph. The outlines are filled here on their own, point by
// point, so a fault in how the build draws them shows as a difference.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/builtin_font.h"
#include "platform/font_sets.h"

namespace {

constexpr int kUnitsPerPixel = 100;

class RomFont {
 public:
  explicit RomFont(const std::string& file) {
    std::string path = std::string(VORLAN_PC_FONT_DIR) + "/" + file;
    ok_ = !FT_Init_FreeType(&library_) && !FT_New_Face(library_, path.c_str(), 0, &face_);
    if (ok_) height_ = (face_->ascender - face_->descender) / kUnitsPerPixel;
  }
  ~RomFont() { FT_Done_FreeType(library_); }
  bool ok() const { return ok_; }
  int height() const { return height_; }

  // The glyph of `c` as whole pixels: a pixel is lit when its centre lies
  // inside the outline (non-zero winding). Empty when the font lacks `c`;
  // `onGrid` says whether every point of the outline is a pixel corner
  // joined by straight lines.
  std::vector<std::uint8_t> glyph(char32_t c, bool& onGrid) const {
    onGrid = true;
    FT_UInt index = FT_Get_Char_Index(face_, c);
    if (!index || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE)) return {};
    const FT_Outline& o = face_->glyph->outline;
    for (int i = 0; i < o.n_points; ++i)
      onGrid = onGrid && o.points[i].x % kUnitsPerPixel == 0 &&
               o.points[i].y % kUnitsPerPixel == 0 && (o.tags[i] & 1);
    std::vector<std::uint8_t> lines(static_cast<std::size_t>(height_), 0);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < 8; ++x) {
        long px = x * kUnitsPerPixel + kUnitsPerPixel / 2;
        long py = face_->ascender - y * kUnitsPerPixel - kUnitsPerPixel / 2;
        if (winding(o, px, py)) lines[static_cast<std::size_t>(y)] |= 0x80 >> x;
      }
    return lines;
  }

 private:
  static int winding(const FT_Outline& o, long px, long py) {
    int w = 0;
    for (int c = 0, start = 0; c < o.n_contours; start = o.contours[c++] + 1) {
      int end = o.contours[c];
      for (int i = start; i <= end; ++i) {
        const FT_Vector& a = o.points[i];
        const FT_Vector& b = o.points[i == end ? start : i + 1];
        if ((a.y <= py) == (b.y <= py)) continue;
        // Where the edge crosses the line through the centre, left or right.
        double x = a.x + double(py - a.y) * double(b.x - a.x) / double(b.y - a.y);
        if (x > px) w += b.y > a.y ? 1 : -1;
      }
    }
    return w;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
  int height_ = 0;
};

TEST(RomFonts, EverySetMatchesTheRomFontsGlyphByGlyph) {
  struct Height {
    const char* file;
    int lines;
  };
  for (const Height& h : {Height{"Px_IBM_VGA8.ttf", 16}, Height{"Px_IBM_EGA8.ttf", 14},
                          Height{"Px_IBM_CGA.ttf", 8}}) {
    SCOPED_TRACE(h.file);
    RomFont rom(h.file);
    ASSERT_TRUE(rom.ok());
    ASSERT_EQ(rom.height(), h.lines);
    int compared = 0;
    for (const platform::FontSet& set : platform::fontSets()) {
      if (set.name == "Amiga") continue;
      const std::uint8_t* glyphs = platform::fontSetGlyphs(set, h.lines);
      for (int code = 0; code < 256; ++code) {
        char32_t c = (*set.shows)[static_cast<std::size_t>(code)];
        bool onGrid = false;
        std::vector<std::uint8_t> expected = rom.glyph(c, onGrid);
        if (!c || expected.empty()) continue;  // a stand-in from another font
        EXPECT_TRUE(onGrid) << std::hex << static_cast<unsigned>(c);
        std::vector<std::uint8_t> built(glyphs + code * h.lines, glyphs + (code + 1) * h.lines);
        EXPECT_EQ(built, expected) << set.name << " code " << std::hex << code;
        ++compared;
      }
    }
    // All of code page 437 and most of the others come from the ROM font.
    EXPECT_GT(compared, 256 * 15);
  }
}

TEST(RomFonts, ScreenFontsAreCodePage437InTheVgaDesign) {
  const platform::FontSet& cp437 = platform::cp437FontSet();
  EXPECT_EQ(cp437.name, "437");
  EXPECT_EQ(cp437.standIns + cp437.missing, 0);
  const auto& font16 = platform::builtinFont8x16();
  const auto& font8 = platform::builtinFont8x8();
  EXPECT_TRUE(std::equal(font16.begin(), font16.end(), cp437.glyphs16));
  EXPECT_TRUE(std::equal(font8.begin(), font8.end(), cp437.glyphs8));
  // The VGA's zero is a narrow oval with a dot inside, not the console
  // font's slashed zero.
  EXPECT_EQ(font16['0' * 16 + 6], 0xD6);
  EXPECT_EQ(font16['0' * 16 + 7], 0xD6);
}

}  // namespace
