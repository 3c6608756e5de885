#include "viewer/graphics/svga_kit.h"

#include <algorithm>
#include <cstdlib>

#include "platform/video_bios.h"

namespace vorlan {
namespace {

using platform::Machine;

// The palette a VGA BIOS loads with a 256-colour mode: the 16 text colours, a
// grey ramp, nine hue wheels of 24 colours (three brightnesses, each in three
// saturations) and eight blacks. The screen saver's colours 32 to 55 are the
// bright, fully saturated wheel.
GifPalette standardPalette() {
  static constexpr std::uint8_t kText[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static constexpr std::uint8_t kGreys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                              28, 32, 36, 40, 45, 50, 56, 63};
  // Component levels of each wheel, from the weakest to the strongest.
  static constexpr std::uint8_t kWheels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Which level red, green and blue take at each of the 24 steps of a wheel:
  // blue, magenta, red, yellow, green, cyan and back towards blue.
  static constexpr std::uint8_t kSteps[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  GifPalette p{};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) p[i * 3 + c] = kText[i][c];
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) p[(16 + i) * 3 + c] = kGreys[i];
  for (int w = 0; w < 9; ++w)
    for (int s = 0; s < 24; ++s)
      for (int c = 0; c < 3; ++c) p[(32 + w * 24 + s) * 3 + c] = kWheels[w][kSteps[s][c]];
  return p;
}

void openWindow(Machine& m, SvgaKit& kit) {
  kit.windowLeft = 0;
  kit.windowTop = 0;
  kit.windowRight = m.video.gfxWidth - 1;
  kit.windowBottom = m.video.gfxHeight - 1;
}

void emptyWindow(SvgaKit& kit) {
  kit.windowLeft = kit.windowTop = 0;
  kit.windowRight = kit.windowBottom = -1;
}

int setGraphicsMode(Machine& m, SvgaKit& kit, int mode) {
  if (!platform::setVideoMode(m, mode)) return 0;
  static const GifPalette kStandard = standardPalette();
  for (int i = 0; i < 256; ++i)
    platform::setDacEntry(m, i, kStandard[i * 3], kStandard[i * 3 + 1], kStandard[i * 3 + 2]);
  openWindow(m, kit);
  return 1;
}

// The kit takes 16-bit coordinates, as its callers always had.
int clamp16(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace

int svgaDetectChipset(Machine& m, SvgaKit& kit) {
  kit.chipsetDetected = 1;
  return m.config.chipset;
}

int svgaVideoMemoryKb(const Machine& m, const SvgaKit& kit) {
  if (kit.chipsetDetected == 0) return 0;
  return std::clamp(m.config.videoMemoryKb, 0, 32767);
}

int svgaCpuClass(const Machine& m) { return m.config.cpuClass < 286 ? 134 : m.config.cpuClass; }

int svgaSetMode320x200(Machine& m, SvgaKit& kit) { return setGraphicsMode(m, kit, 0x13); }
int svgaSetMode640x400(Machine& m, SvgaKit& kit) { return setGraphicsMode(m, kit, 0x100); }
int svgaSetMode640x480(Machine& m, SvgaKit& kit) { return setGraphicsMode(m, kit, 0x101); }
int svgaSetMode800x600(Machine& m, SvgaKit& kit) { return setGraphicsMode(m, kit, 0x103); }
int svgaSetMode1024x768(Machine& m, SvgaKit& kit) { return setGraphicsMode(m, kit, 0x105); }

int svgaSetTextMode(Machine& m, SvgaKit& kit) {
  platform::setVideoMode(m, 3);
  emptyWindow(kit);
  return 1;
}

int svgaGetBiosMode(const Machine& m) { return platform::getVideoMode(m); }

void svgaSetBiosMode(Machine& m, SvgaKit& kit, int mode) {
  platform::setVideoMode(m, mode);
  emptyWindow(kit);
}

int svgaSetPalette(Machine& m, std::span<const std::uint8_t> rgb, int first, int last) {
  if (first < 0 || first > 255 || last < 0 || last > 255 || last < first) return 0;
  if (rgb.size() < static_cast<std::size_t>(last + 1) * 3) return 0;
  for (int i = first; i <= last; ++i)
    platform::setDacEntry(m, i, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
  return 1;
}

int svgaDrawLine(Machine& m, SvgaKit& kit, int operation, int colour, int x1, int y1, int x2,
                 int y2) {
  if (operation == kDrawNothing) return 1;
  int left = std::max(kit.windowLeft, 0), top = std::max(kit.windowTop, 0);
  int right = std::min(kit.windowRight, m.video.gfxWidth - 1);
  int bottom = std::min(kit.windowBottom, m.video.gfxHeight - 1);
  if (right < left || bottom < top) return 1;
  x1 = clamp16(x1);
  y1 = clamp16(y1);
  x2 = clamp16(x2);
  y2 = clamp16(y2);
  auto value = static_cast<std::uint8_t>(colour);
  auto& fb = m.video.frameBuffer;
  int width = m.video.gfxWidth;
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (int x = x1, y = y1;;) {
    if (x >= left && x <= right && y >= top && y <= bottom) {
      std::uint8_t& px = fb[static_cast<std::size_t>(y) * width + x];
      switch (operation) {
        case kDrawSet: px = value; break;
        case kDrawXor: px ^= value; break;
        case kDrawOr: px |= value; break;
        default: px &= value; break;
      }
    }
    if (x == x2 && y == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  platform::touchVideo(m);
  return 1;
}

}  // namespace vorlan
