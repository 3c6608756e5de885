// The group's logo: nine lines at the left edge, shared by the title, menu
// and save screens and the head of the application file.
#pragma once

#include <array>
#include <string_view>

#include "generator/console.h"

namespace generator {

struct LogoLine {
  std::string_view art;  // block letters, or the tip of the V below them
  int artColour;
  std::string_view words;  // the text beside the tip (lines 8 and 9 only)
  int wordsColour;
};

extern const std::array<LogoLine, 9> titleLogo;

// Draws the logo from column 1 of `row`, each line ended, so it takes nine
// rows and leaves the cursor below it. The last colour drawn stays in force.
void drawTitleLogo(Console& c, int row);

}  // namespace generator
