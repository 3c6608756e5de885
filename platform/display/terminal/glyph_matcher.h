// Which Unicode character shows each code of the loaded font.
//
// Codes drawn as in the standard font show as their usual CP437 character.
// A glyph we drew for our own fonts (the browser's key pictures, the help
// font's arrows) shows as the character chosen for it, which says what the
// key does; it is known by its picture at its code, whatever file it came
// from. Any other code the loaded font draws differently (an art pack's own
// font) shows as the candidate symbol whose picture looks most like the
// glyph: arrows, triangles, blocks, box lines, letters. That choice is made
// from the glyph alone, so any font gets sensible symbols.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/builtin_font.h"

namespace platform {

using GlyphTable = std::array<char32_t, 256>;

// One glyph: `height` rows of 8 dots, bit 7 leftmost.
using GlyphBits = std::span<const std::uint8_t>;

// The closest candidate symbol to a glyph. `standard` is the standard font
// of the same height (256 glyphs); `preferred`, when given, is the code the
// glyph stands at: its own character wins a tie.
char32_t closestSymbol(GlyphBits glyph, int height, std::span<const std::uint8_t> standard,
                       int preferred = -1);

// The table for a whole font of `height`-row glyphs (8 or 16); `own` are
// the 16-row glyphs that show as their chosen character. `characters` are
// what the standard font's codes show (0 for nothing); code page 437's
// when not given.
GlyphTable matchFont(std::span<const std::uint8_t> font, int height,
                     std::span<const std::uint8_t> standard, std::span<const OwnGlyph> own = {},
                     const GlyphTable* characters = nullptr);

// Remembers the tables of the last few fonts seen: a program switches
// between a handful of fonts, and matching one takes milliseconds.
class GlyphMatcher {
 public:
  // `fontSet` is the font set the glyphs were loaded from (an index of
  // fontSets()): its letters and characters are the standard. A font of a
  // height no standard font has (a piece's own, 1 to 32 lines) is matched
  // stretched or squeezed to 16 lines.
  const GlyphTable& table(std::span<const std::uint8_t> font, int height, int fontSet = 0);

 private:
  struct Entry {
    std::vector<std::uint8_t> font;
    int height = 0;
    int fontSet = 0;
    GlyphTable table{};
  };
  static constexpr std::size_t kRemembered = 4;
  std::vector<Entry> entries_;  // most recently used first
};

}  // namespace platform
