// How many colours a terminal shows, and the SGR codes for a colour at that
// depth: for the terminal front end, and for the text the render tool
// writes.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ColourDepth { Colours16, Colours256, TrueColour };

// From the terminal's own description of itself: COLORTERM says 24-bit
// colour (as do the names of terminals that always show it), and any other
// is given the 256 colours.
ColourDepth detectColourDepth(const char* term, const char* colorterm);

// Appends the SGR parameters (without ESC [ and m) choosing colour `rgb`
// (0xRRGGBB) as foreground or background. `pcColour` is the 16-colour index
// it came from, used as is when the terminal has only 16 colours; -1 makes
// the nearest of the 16 be chosen.
void appendColourSgr(std::string& out, ColourDepth depth, bool foreground, std::uint32_t rgb,
                     int pcColour);

}  // namespace platform
