// The fonts built into the programs, used when no font file is found.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The viewing font: 256 glyphs of 8x16, CP437 order, bit 7 leftmost.
const std::array<std::uint8_t, 4096>& builtinFont8x16();
// The 8x8 font of the 50-row text mode.
const std::array<std::uint8_t, 2048>& builtinFont8x8();

}  // namespace platform
