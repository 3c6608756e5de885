#include "data/glyph_sources.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <zlib.h>

#include <cstdio>

namespace fontbuild {
namespace {

std::vector<std::uint8_t> readGzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw BuildError("cannot open " + path);
  std::vector<std::uint8_t> data;
  std::uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  bool failed = n < 0;
  gzclose(f);
  if (failed) throw BuildError("cannot decompress " + path);
  return data;
}

std::string hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

class OutlineFont : public GlyphSource {
 public:
  OutlineFont(const std::string& path, int unitsWide, int unitsHigh, bool exact)
      : path_(path), unitsWide_(unitsWide), unitsHigh_(unitsHigh), exact_(exact) {
    if (FT_Init_FreeType(&library_)) throw BuildError("cannot start FreeType");
    if (FT_New_Face(library_, path.c_str(), 0, &face_)) {
      FT_Done_FreeType(library_);
      throw BuildError("cannot open " + path + " as an outline font");
    }
    int upem = face_->units_per_EM;
    if (upem % unitsWide || upem % unitsHigh || (face_->ascender - face_->descender) % unitsHigh) {
      FT_Done_FreeType(library_);
      throw BuildError(path + ": its size is not a whole number of pixels");
    }
    ascent_ = face_->ascender / unitsHigh;
    height_ = (face_->ascender - face_->descender) / unitsHigh;
    FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(upem / unitsWide),
                       static_cast<FT_UInt>(upem / unitsHigh));
  }
  ~OutlineFont() override { FT_Done_FreeType(library_); }

  int height() const override { return height_; }

  std::optional<Glyph> glyph(char32_t c) const override {
    FT_UInt index = FT_Get_Char_Index(face_, c);
    if (!index) return std::nullopt;
    if (exact_) checkOnGrid(index, c);
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_NO_HINTING))
      throw BuildError(path_ + ": cannot draw " + hex(c));
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g(static_cast<std::size_t>(height_), 0);
    for (unsigned by = 0; by < bm.rows; ++by) {
      int y = ascent_ - slot->bitmap_top + static_cast<int>(by);
      for (unsigned bx = 0; bx < bm.width; ++bx) {
        int x = slot->bitmap_left + static_cast<int>(bx);
        if (!((bm.buffer[by * static_cast<unsigned>(bm.pitch) + bx / 8] >> (7 - bx % 8)) & 1))
          continue;
        if (x < 0 || x > 7 || y < 0 || y >= height_) {
          if (exact_) throw BuildError(path_ + ": " + hex(c) + " reaches outside its cell");
          continue;
        }
        g[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    return g;
  }

 private:
  // Straight lines between points on the grid: the glyph is a set of whole
  // pixels, and drawing it cannot round any of them away.
  void checkOnGrid(FT_UInt index, char32_t c) const {
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE))
      throw BuildError(path_ + ": cannot read " + hex(c));
    const FT_Outline& o = face_->glyph->outline;
    for (int i = 0; i < o.n_points; ++i) {
      if (o.points[i].x % unitsWide_ || o.points[i].y % unitsHigh_ ||
          FT_CURVE_TAG(o.tags[i]) != FT_CURVE_TAG_ON)
        throw BuildError(path_ + ": the outline of " + hex(c) + " leaves the pixel grid");
    }
  }

  std::string path_;
  int unitsWide_, unitsHigh_;
  bool exact_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int ascent_ = 0, height_ = 0;
};

class ConsoleFont : public GlyphSource {
 public:
  explicit ConsoleFont(const std::string& path) {
    std::vector<std::uint8_t> d = readGzip(path);
    if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) throw BuildError(path + ": not a PSF1 font");
    const int mode = d[2];
    height_ = d[3];
    const std::size_t count = (mode & 1) ? 512 : 256;
    const std::size_t size = count * static_cast<std::size_t>(height_);
    if (!(mode & 2) || d.size() < 4 + size) throw BuildError(path + ": no Unicode table");
    glyphs_.assign(d.begin() + 4, d.begin() + 4 + static_cast<std::ptrdiff_t>(size));
    // Each glyph's characters, ending in FFFFh; FFFEh starts sequences of
    // characters, which a single cell cannot show and are skipped.
    std::size_t g = 0;
    bool sequence = false;
    for (std::size_t i = 4 + size; i + 1 < d.size() && g < count; i += 2) {
      unsigned u = d[i] | (d[i + 1] << 8);
      if (u == 0xFFFF) {
        ++g;
        sequence = false;
      } else if (u == 0xFFFE) {
        sequence = true;
      } else if (!sequence) {
        index_.emplace(static_cast<char32_t>(u), g);
      }
    }
  }

  int height() const override { return height_; }

  std::optional<Glyph> glyph(char32_t c) const override {
    auto it = index_.find(c);
    if (it == index_.end()) return std::nullopt;
    auto first = glyphs_.begin() + static_cast<std::ptrdiff_t>(it->second * height_);
    return Glyph(first, first + height_);
  }

 private:
  int height_ = 0;
  std::vector<std::uint8_t> glyphs_;
  std::map<char32_t, std::size_t> index_;
};

}  // namespace

std::unique_ptr<GlyphSource> outlineFont(const std::string& path, int unitsWide, int unitsHigh,
                                         bool exact) {
  return std::make_unique<OutlineFont>(path, unitsWide, unitsHigh, exact);
}

std::unique_ptr<GlyphSource> consoleFont(const std::string& path) {
  return std::make_unique<ConsoleFont>(path);
}

}  // namespace fontbuild
