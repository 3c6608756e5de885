// The PC text attribute byte, as the VGA reads it: bits 0-2 the foreground,
// bit 3 its bright bit, bits 4-6 the background, bit 7 blink (or, with
// blinking off, the background's bright bit). Every screen that shows a
// cell, and every view that writes one beside a piece of art, reads the byte
// by these rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// With 512 characters (two different font blocks in the character map
// select) bit 3 picks the block a cell's glyph comes from, the second 256
// where it is set, and no longer brightens the foreground: that keeps the
// eight colours of bits 0-2.
inline constexpr std::uint8_t kFontBlockBit = 0x08;

// The bits of an attribute that colour a cell: all of them, or all but the
// block's with 512 characters.
constexpr std::uint8_t colourBits(bool font512) {
  return font512 ? static_cast<std::uint8_t>(~kFontBlockBit) : 0xFF;
}
constexpr std::uint8_t colourAttribute(std::uint8_t attr, bool font512) {
  return static_cast<std::uint8_t>(attr & colourBits(font512));
}
// Whether a cell takes its glyph from the second 256 characters.
constexpr bool inSecondFont(std::uint8_t attr, bool font512) {
  return font512 && (attr & kFontBlockBit) != 0;
}
// The glyph of a cell among the 512 (or 256) of its font.
constexpr std::size_t glyphIndex(std::uint8_t ch, std::uint8_t attr, bool font512) {
  return ch + (inSecondFont(attr, font512) ? 256u : 0u);
}

// The colour order of ANSI (red, green, blue in bits 0-2) against the PC's
// (blue, green, red): entry n is the PC colour of ANSI colour n. Swapping
// bits 0 and 2 is its own inverse, so the same table turns a PC colour into
// the ANSI one.
inline constexpr std::array<std::uint8_t, 8> kAnsiColourOrder = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace platform
