// The 640x480 overview's own drawing state, kept apart from the text
// screen's: its position and attribute (the reader keeps its parsing).
// The engine holds one for the run; overview_pixels.h draws with it.
#pragma once

#include <cstdint>

#include "viewer/render/reading/ansi_rules.h"

namespace vorlan {

struct MiniScreen {
  std::int16_t miniCol = 1;  // 1-80
  std::int16_t miniRow = 1;  // 1-640
  std::int16_t miniAttribute = kBlankAttribute;
  std::int16_t stripIndex = 0;  // floor(miniRow / 110) of the last drawn cell
  AnsiColourMap colourMap = kAnsiColours;
};

}  // namespace vorlan
