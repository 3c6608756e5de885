// A GIF picture full-screen in one of the five 256-colour modes, until a key.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/machine.h"
#include "viewer/graphics/svga_kit.h"

namespace vorlan {

// Whether a colour table (its first 3 x count bytes) holds 8-bit values: true
// as soon as one red, green or blue value is above 63.
bool paletteIsEightBit(std::span<const std::uint8_t> palette, int colourCount);
// Brings an 8-bit table down to the DAC's 6 bits; a 6-bit one stays.
void scalePalette(GifPalette& palette, int colourCount);

// Shows fileName (in the current directory) in the mode of `choice`, waits for
// one key (a mouse button does not end it) and sets the previous BIOS mode
// again. A picture that fails while drawing sounds a low tone and stays as far
// as it got; one that cannot be read leaves the screen black.
void showGif(platform::Machine& m, SvgaKit& kit, const std::string& fileName, int choice);

}  // namespace vorlan
