// How many colours the terminal shows, and the SGR codes for a colour at
// that depth.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ColourDepth { Colours16, Colours256, TrueColour };

// From the terminal's own description of itself: COLORTERM says 24-bit
// colour, TERM names a 256-colour or 16-colour terminal.
ColourDepth detectColourDepth(const char* term, const char* colorterm);

// The nearest of the 256 xterm colours (the 6x6x6 cube and the grey ramp).
int nearestXterm256(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Appends the SGR parameters (without ESC [ and m) choosing colour `rgb`
// (0xRRGGBB) as foreground or background. `pcColour` is the 16-colour index
// it came from, used as is when the terminal has only 16 colours; -1 makes
// the nearest of the 16 be chosen.
void appendColourSgr(std::string& out, ColourDepth depth, bool foreground, std::uint32_t rgb,
                     int pcColour);

}  // namespace platform
