#include "platform/display/raster.h"

#include <algorithm>

namespace platform {

const std::array<std::array<std::uint8_t, 3>, 16>& textPalette() {
  static const std::array<std::array<std::uint8_t, 3>, 16> palette = {{
      {0, 0, 0},
      {0, 0, 170},
      {0, 170, 0},
      {0, 170, 170},
      {170, 0, 0},
      {170, 0, 170},
      {170, 85, 0},
      {170, 170, 170},
      {85, 85, 85},
      {85, 85, 255},
      {85, 255, 85},
      {85, 255, 255},
      {255, 85, 85},
      {255, 85, 255},
      {255, 255, 85},
      {255, 255, 255},
  }};
  return palette;
}

CellColours cellColours(std::uint8_t attr, bool mono, bool blinkEnabled) {
  CellColours c;
  c.fg = attr & 15;
  c.bg = blinkEnabled ? (attr >> 4) & 7 : attr >> 4;
  c.blinking = blinkEnabled && (attr & 0x80) != 0;
  if (mono) {
    c.fg = (attr & 7) ? ((attr & 8) ? 15 : 7) : 0;
    c.bg = (attr & 0x70) == 0x70 ? 7 : 0;
    if ((attr & 0x77) == 0x70) c.fg = 0;
  }
  return c;
}

namespace {

void putRgb(RgbImage& img, int x, int y, const std::uint8_t* c) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
  p[0] = c[0];
  p[1] = c[1];
  p[2] = c[2];
}

void invertRgb(RgbImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
  for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(255 - p[i]);
}

RgbImage rasterizeText(const Frame& f, const RasterOptions& o) {
  RgbImage img;
  int cellW = f.cols <= 40 ? 18 : 9;
  int cellH = f.charHeight == 8 ? 8 : 16;
  img.width = f.cols * cellW;
  img.height = f.rows * cellH;
  img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0);
  const auto& pal = textPalette();
  bool mono = f.mode == 7;
  for (int r = 0; r < f.rows; ++r) {
    for (int c = 0; c < f.cols; ++c) {
      std::size_t i = (static_cast<std::size_t>(r) * f.cols + c) * 2;
      std::uint8_t ch = f.cells[i], attr = f.cells[i + 1];
      const CellColours colours = cellColours(attr, mono, f.blink);
      const std::uint8_t* glyph = &f.font[static_cast<std::size_t>(ch) * cellH];
      const std::uint8_t* fgRgb = pal[colours.fg].data();
      const std::uint8_t* bgRgb = pal[colours.bg].data();
      bool ninth = repeatsNinthDot(ch);
      for (int gy = 0; gy < cellH; ++gy) {
        std::uint8_t bits = (colours.blinking && !o.blinkOn) ? 0 : glyph[gy];
        // The image is exactly rows x cells in size, so the cell's pixels are
        // written straight into their row.
        std::uint8_t* p =
            &img.rgb[((static_cast<std::size_t>(r) * cellH + gy) * img.width + c * cellW) * 3];
        for (int gx = 0; gx < cellW; ++gx) {
          int dot = cellW == 18 ? gx >> 1 : gx;
          bool on = dot < 8 ? ((bits >> (7 - dot)) & 1) != 0 : (ninth && (bits & 1));
          const std::uint8_t* rgb = on ? fgRgb : bgRgb;
          p[0] = rgb[0];
          p[1] = rgb[1];
          p[2] = rgb[2];
          p += 3;
        }
      }
    }
  }
  if (o.cursorOn && f.cursorVisible && f.cursorRow < f.rows && f.cursorCol < f.cols) {
    std::size_t i = (static_cast<std::size_t>(f.cursorRow) * f.cols + f.cursorCol) * 2;
    int fg = f.cells[i + 1] & 15;
    int start = std::min(f.cursorStart, cellH - 1), end = std::min(f.cursorEnd, cellH - 1);
    for (int y = start; y <= end; ++y)
      for (int x = 0; x < cellW; ++x)
        putRgb(img, f.cursorCol * cellW + x, f.cursorRow * cellH + y, pal[fg].data());
  }
  int cellRow = 0, cellCol = 0;
  if (o.mouseOn && pointerCell(f, cellRow, cellCol)) {
    for (int y = 0; y < cellH; ++y)
      for (int x = 0; x < cellW; ++x) invertRgb(img, cellCol * cellW + x, cellRow * cellH + y);
  }
  return img;
}

RgbImage rasterizeGraphics(const Frame& f, const RasterOptions& o) {
  RgbImage img;
  img.width = f.width;
  img.height = f.height;
  img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
  std::array<std::array<std::uint8_t, 3>, 256> rgb{};
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) rgb[i][c] = dacTo8(f.dac[i * 3 + c]);
  for (std::size_t p = 0; p < f.pixels.size(); ++p) {
    const auto& c = rgb[f.pixels[p]];
    img.rgb[p * 3] = c[0];
    img.rgb[p * 3 + 1] = c[1];
    img.rgb[p * 3 + 2] = c[2];
  }
  if (o.mouseOn && f.mouseShown) {
    // A small arrow at the pointer, in the driver's 640x200 space scaled.
    int x0 = f.mouseX * f.width / 640, y0 = f.mouseY * f.height / 200;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x <= y / 2; ++x) invertRgb(img, x0 + x, y0 + y);
  }
  return img;
}

}  // namespace

RgbImage rasterize(const Frame& frame, const RasterOptions& options) {
  return frame.graphics ? rasterizeGraphics(frame, options) : rasterizeText(frame, options);
}

}  // namespace platform
