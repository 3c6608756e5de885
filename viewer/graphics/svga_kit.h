// The SVGA graphics kit: 256-colour modes, palette, clipped lines and GIF
// pictures, over the machine's video BIOS and frame buffer.
//
// The kit keeps one small record per program run: whether the chipset was
// detected (the memory query answers only after that) and the drawing window
// that clips everything it draws. Setting a graphics mode opens the window to
// the whole screen; setting a BIOS mode empties it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/machine.h"

namespace vorlan {

struct SvgaKit {
  int chipsetDetected = 0;
  // Drawing window in pixels, inclusive; empty while right < left.
  int windowLeft = 0;
  int windowTop = 0;
  int windowRight = -1;
  int windowBottom = -1;
};

// 256 red, green, blue triples in palette order.
using GifPalette = std::array<std::uint8_t, 768>;

// GIF statuses.
inline constexpr int kGifOk = 1;
inline constexpr int kGifCannotOpen = 0;
inline constexpr int kGifNotGif = -1;
inline constexpr int kGifBadFile = -4;     // cut short, corrupt, or no image in it
inline constexpr int kGifUnfinished = -5;  // too large to decode to its last visible row

// Drawing operations of svgaDrawLine and svgaDrawGif.
inline constexpr int kDrawNothing = 0;
inline constexpr int kDrawSet = 1;
inline constexpr int kDrawXor = 2;
inline constexpr int kDrawOr = 3;  // any other number ANDs

// Chipset code 0 (none) or 1..20; the machine may claim others.
int svgaDetectChipset(platform::Machine& m, SvgaKit& kit);
// Video memory in kB; 0 until svgaDetectChipset has run.
int svgaVideoMemoryKb(const platform::Machine& m, const SvgaKit& kit);
// 134 for an 8086-class processor, else 286, 386 or 486.
int svgaCpuClass(const platform::Machine& m);

// Mode 13h and VESA 100h, 101h, 103h, 105h. Each loads the standard 256-colour
// palette as the BIOS does and opens the drawing window to the whole screen;
// 1 on success, 0 when the card cannot show the mode (nothing changes then).
int svgaSetMode320x200(platform::Machine& m, SvgaKit& kit);
int svgaSetMode640x400(platform::Machine& m, SvgaKit& kit);
int svgaSetMode640x480(platform::Machine& m, SvgaKit& kit);
int svgaSetMode800x600(platform::Machine& m, SvgaKit& kit);
int svgaSetMode1024x768(platform::Machine& m, SvgaKit& kit);
// BIOS mode 3; the drawing window is emptied. Always 1.
int svgaSetTextMode(platform::Machine& m, SvgaKit& kit);
int svgaGetBiosMode(const platform::Machine& m);
void svgaSetBiosMode(platform::Machine& m, SvgaKit& kit, int mode);

// Loads DAC entries first..last from the triples starting at byte 3 x first
// (6-bit values). 0 when first or last lies outside 0..255, last < first, or
// the text holds too few bytes; else 1.
int svgaSetPalette(platform::Machine& m, std::span<const std::uint8_t> rgb, int first, int last);

// A line from (x1, y1) to (x2, y2) clipped to the drawing window. Returns 1.
int svgaDrawLine(platform::Machine& m, SvgaKit& kit, int operation, int colour, int x1, int y1,
                 int x2, int y2);

// Reads a GIF's first image: its width and height, the number of colours of
// the table it is drawn with (its own, else the global one) and that table in
// the first 3 x count bytes of the palette. Every GIF giflib reads is taken:
// GIF87a and GIF89a, interlaced images, local tables, extension blocks. The
// file is opened through the disk services (in a pack too).
int svgaGifInfo(platform::DiskState& disk, const std::string& fileName, int& width, int& height,
                int& colourCount, GifPalette& palette);
int svgaGifInfoBytes(std::span<const std::uint8_t> bytes, int& width, int& height, int& colourCount,
                     GifPalette& palette);

// Decodes the first image and draws it with the logical screen's top-left
// corner at (x, y), clipped to the drawing window. Operation 0 draws nothing
// and gives 1; otherwise 1 when the image decoded to its end, to the last row
// that can be seen, or until a key was pressed (a large picture looks for
// keys while it decodes, and leaves the key for the caller); kGifUnfinished
// when it would take too long to get there; else a status of svgaGifInfo.
// What was decoded before a failure stays drawn.
int svgaDrawGif(platform::Machine& m, SvgaKit& kit, int operation, int x, int y,
                const std::string& fileName);
int svgaDrawGifBytes(platform::Machine& m, SvgaKit& kit, int operation, int x, int y,
                     std::span<const std::uint8_t> bytes);

}  // namespace vorlan
