// The fonts built into the programs, used when no font file is found.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace platform {

// The viewing font: 256 glyphs of 8x16, CP437 order, bit 7 leftmost.
const std::array<std::uint8_t, 4096>& builtinFont8x16();
// The 8x8 font of the 50-row text mode.
const std::array<std::uint8_t, 2048>& builtinFont8x8();

// A glyph we drew for the programs' own fonts (the browser's key pictures
// and frame mark, the help window's arrows), and the character a terminal
// shows in its place: what the key does, rather than a guess at the picture.
struct OwnGlyph {
  std::uint8_t code = 0;
  char32_t shown = 0;
  std::array<std::uint8_t, 16> bits{};
};
std::span<const OwnGlyph> ownGlyphs();

}  // namespace platform
