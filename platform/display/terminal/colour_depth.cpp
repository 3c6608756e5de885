#include "platform/display/terminal/colour_depth.h"

#include <cstring>
#include <string_view>

#include "platform/display/raster.h"
#include "platform/text_attribute.h"

namespace platform {
namespace {

bool contains(const char* s, const char* part) { return s && std::strstr(s, part) != nullptr; }

int nearestPc16(std::uint32_t rgb) {
  const auto& pal = textPalette();
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = static_cast<long>((rgb >> 16) & 255) - pal[i][0];
    long dg = static_cast<long>((rgb >> 8) & 255) - pal[i][1];
    long db = static_cast<long>(rgb & 255) - pal[i][2];
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

ColourDepth detectColourDepth(const char* term, const char* colorterm) {
  if (colorterm &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColourDepth::TrueColour;
  if (contains(term, "direct") || contains(term, "kitty") || contains(term, "alacritty") ||
      contains(term, "foot") || contains(term, "wezterm"))
    return ColourDepth::TrueColour;
  if (contains(term, "256")) return ColourDepth::Colours256;
  return ColourDepth::Colours16;
}

int nearestXterm256(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  static const int levels[6] = {0, 95, 135, 175, 215, 255};
  auto cubeIndex = [](int v) {
    if (v < 48) return 0;
    if (v < 115) return 1;
    return (v - 35) / 40;
  };
  int ri = cubeIndex(r), gi = cubeIndex(g), bi = cubeIndex(b);
  auto dist = [&](int cr, int cg, int cb) {
    return (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
  };
  int cube = 16 + 36 * ri + 6 * gi + bi;
  int cubeDistance = dist(levels[ri], levels[gi], levels[bi]);
  int average = (r + g + b) / 3;
  int greyIndex = average > 238 ? 23 : (average < 8 ? 0 : (average - 8) / 10);
  int greyLevel = 8 + 10 * greyIndex;
  int greyDistance = dist(greyLevel, greyLevel, greyLevel);
  return greyDistance < cubeDistance ? 232 + greyIndex : cube;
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
      out += std::to_string(nearestXterm256(r, g, b));
      return;
    case ColourDepth::Colours16: {
      int pc = pcColour >= 0 ? pcColour : nearestPc16(rgb);
      int base = kAnsiColourOrder[static_cast<std::size_t>(pc & 7)];
      bool bright = (pc & 8) != 0;
      int code = foreground ? (bright ? 90 : 30) : (bright ? 100 : 40);
      out += std::to_string(code + base);
      return;
    }
  }
}

}  // namespace platform
