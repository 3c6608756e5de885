// Where the screen fonts' glyphs come from: the outline fonts of PC and Amiga
// ROM letters, and the Linux console fonts, each asked for a Unicode
// character at one cell height.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fontbuild {

struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One glyph: a byte a line, bit 7 leftmost, as many lines as the cell is high.
using Glyph = std::vector<std::uint8_t>;

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual int height() const = 0;
  // The glyph of a character, or nothing when the source has none.
  virtual std::optional<Glyph> glyph(char32_t c) const = 0;
};

// An outline font of pixel letters, a pixel `unitsWide` font units wide and
// `unitsHigh` high: the cell is as high as the font's ascent and descent and
// 8 pixels wide. With `exact`, every outline must lie on the pixel grid in
// straight lines, so that drawing it at its own size gives back the letters
// it was made from; anything else stops the build.
std::unique_ptr<GlyphSource> outlineFont(const std::string& path, int unitsWide, int unitsHigh,
                                         bool exact);

// A gzipped PSF1 console font with a Unicode table.
std::unique_ptr<GlyphSource> consoleFont(const std::string& path);

}  // namespace fontbuild
