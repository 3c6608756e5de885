// Exact colours a text cell may carry beside its attribute byte: art of
// today gives 24-bit and 256-colour codes that the sixteen of an attribute
// cannot hold. The attribute keeps the nearest of the sixteen, which is what
// a PC's own screen shows; pictures, text out and terminals that can take
// more show the exact colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// The 16 colours of the VGA's text modes, 8 bits a component, as a PC
// shows them (the order of the attribute: blue, green, red, bright).
inline constexpr std::array<Rgb, 16> kVgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// An exact colour is the RGB value with this bit; 0 means none: the cell
// shows the colour of its attribute.
inline constexpr std::uint32_t kExactColour = 0x01000000;
constexpr std::uint32_t exactColour(Rgb rgb) { return kExactColour | (rgb & 0xFFFFFF); }
constexpr bool isExact(std::uint32_t c) { return (c & kExactColour) != 0; }
constexpr Rgb rgbOf(std::uint32_t c) { return c & 0xFFFFFF; }

// A cell's exact foreground and background (each 0 where the attribute
// says).
struct ExactColours {
  std::uint32_t fg = 0, bg = 0;
  constexpr bool any() const { return (fg | bg) != 0; }
  friend constexpr bool operator==(const ExactColours&, const ExactColours&) = default;
};

// A cell of the plane of exact colours that lies beside text memory: the
// colours, and the character and attribute they were written with. Only
// the art's screens write the plane; a cell that anything else has written
// since no longer matches, and shows its attribute.
struct ExactCell {
  ExactColours colours;
  std::uint8_t ch = 0, attr = 0;
};
// The exact colours of a cell that now holds (ch, attr): none when the plane
// was written for something else.
constexpr ExactColours exactFor(const ExactCell& cell, std::uint8_t ch, std::uint8_t attr) {
  return cell.ch == ch && cell.attr == attr ? cell.colours : ExactColours{};
}

// How far apart two colours are: the sum of the squares of their red, green
// and blue differences.
constexpr int rgbDistance(Rgb a, Rgb b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The VGA text colour (0 to count - 1) nearest to `rgb`: count 16 for a
// foreground, 8 for a background where bit 7 blinks.
int nearestVgaColour(Rgb rgb, int count = 16);

// Colour n (0-255) of the 256 colours terminals know: the first 16 as the
// VGA shows the ANSI colours (SGR order: red in bit 0), then the 6x6x6 cube
// and the 24 greys.
Rgb xtermColour(int n);
// The one of colours 16-255 nearest to `rgb`: the cube and the greys,
// whose values every terminal shares (the first 16 are the terminal's own).
int nearestXtermColour(Rgb rgb);

}  // namespace platform
