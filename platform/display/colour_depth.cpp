#include "platform/display/colour_depth.h"

#include <cstring>

#include "platform/exact_colour.h"
#include "platform/text_attribute.h"

namespace platform {
namespace {

bool contains(const char* s, const char* part) { return s && std::strstr(s, part) != nullptr; }

}  // namespace

ColourDepth detectColourDepth(const char* term, const char* colorterm) {
  if (colorterm &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColourDepth::TrueColour;
  if (contains(term, "direct") || contains(term, "kitty") || contains(term, "alacritty") ||
      contains(term, "foot") || contains(term, "wezterm"))
    return ColourDepth::TrueColour;
  return ColourDepth::Colours256;
}

void appendColourSgr(std::string& out, ColourDepth depth, bool foreground, std::uint32_t rgb,
                     int pcColour) {
  auto r = static_cast<std::uint8_t>(rgb >> 16), g = static_cast<std::uint8_t>(rgb >> 8),
       b = static_cast<std::uint8_t>(rgb);
  switch (depth) {
    case ColourDepth::TrueColour:
      out += foreground ? "38;2;" : "48;2;";
      out += std::to_string(r) + ';' + std::to_string(g) + ';' + std::to_string(b);
      return;
    case ColourDepth::Colours256:
      out += foreground ? "38;5;" : "48;5;";
      out += std::to_string(nearestXtermColour(rgb & 0xFFFFFF));
      return;
    case ColourDepth::Colours16: {
      int pc = pcColour >= 0 ? pcColour : nearestVgaColour(rgb & 0xFFFFFF);
      int base = kAnsiColourOrder[static_cast<std::size_t>(pc & 7)];
      bool bright = (pc & 8) != 0;
      int code = foreground ? (bright ? 90 : 30) : (bright ? 100 : 40);
      out += std::to_string(code + base);
      return;
    }
  }
}

}  // namespace platform
