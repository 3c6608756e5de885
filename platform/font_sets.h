// The sets of letters the character generator can be loaded with: each code
// page of the IBM PC in the VGA's own design, and the Amiga's ROM letters.
// They are built into the programs from Debian's font packages.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

struct FontSet {
  // "437", "850" ... "KAM", "MAZ", "MIK", or "Amiga".
  std::string_view name;
  // The Unicode character each code shows; 0 where the set has none (a
  // blank glyph).
  const std::array<char32_t, 256>* shows = nullptr;
  // 256 glyphs a byte a line, bit 7 leftmost: 16, 14 and 8 lines high.
  const std::uint8_t* glyphs16 = nullptr;
  const std::uint8_t* glyphs14 = nullptr;
  const std::uint8_t* glyphs8 = nullptr;
  // Codes whose letter the set's own design lacks, drawn from another font
  // or as the plain letter a presentation form stands for; and codes drawn
  // blank because no font has their letter (counted at 16 lines).
  int standIns = 0;
  int missing = 0;
};

std::span<const FontSet> fontSets();
// The set of that name, or null.
const FontSet* findFontSet(std::string_view name);
// Code page 437, the VGA's own.
const FontSet& cp437FontSet();

// The character a code of the set at `fontSet` (an index of fontSets())
// shows in a terminal: a blank where the set has none.
char32_t shownCharacter(int fontSet, std::uint8_t code);

// The glyphs of a set at a cell height of 16, 14 or 8 lines.
const std::uint8_t* fontSetGlyphs(const FontSet& set, int height);

}  // namespace platform
