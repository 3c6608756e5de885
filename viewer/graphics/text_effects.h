// The browser's small animations on the displayed text page: the function-key
// legend flash, the sweeps that write and erase a setting, and the eight
// screen wipes run before a file is shown.
#pragma once

#include <string_view>

#include "platform/machine.h"
#include "viewer/console/console.h"

namespace vorlan {

// The row of the browser frame's function-key legends.
inline constexpr int kLegendRow = 14;

// Lights the two brackets of the key legend whose left bracket stands at
// `column` of the legend row, then dims them again.
void flashKeyLegend(platform::Machine& m, int column);

// A bright head runs along the text from left to right and leaves it in cyan.
void revealText(platform::Machine& m, std::string_view text, TextPos at);
// The same sweep leaving the text black on black.
void vanishText(platform::Machine& m, std::string_view text, TextPos at);

inline constexpr int kWipeEffects = 8;
inline constexpr int kRandomWipe = -1;
// A uniformly random effect number 1..8 from the machine's random source.
int randomWipeEffect(platform::Machine& m);
// Clears the 80x25 screen with movement `effect` 1..8, or a random one for
// -1; any other number does nothing.
void screenWipe(platform::Machine& m, int effect);

}  // namespace vorlan
