#include "viewer/render/cell_art_picture.h"

#include <cstring>
#include <vector>

#include "platform/display/png_writer.h"
#include "platform/display/raster.h"

namespace vorlan {
namespace {

constexpr int kCellDots = 9;
using Palette = std::array<std::array<std::uint8_t, 3>, 16>;

Palette paletteOf(const CellArt& art) {
  if (art.palette.size() < 48) return platform::textPalette();
  Palette p{};
  for (std::size_t i = 0; i < 16; ++i)
    for (std::size_t c = 0; c < 3; ++c) p[i][c] = platform::dacTo8(art.palette[i * 3 + c]);
  return p;
}

// Draws one row of cells, `height` lines of width x 9 pixels, through
// `dot(pixel, cell, on)`, which sets a pixel from the cell's colours.
template <typename Dot>
void drawCellRow(const CellArt& art, const std::uint8_t* font, int height, int row, Dot dot) {
  const auto width = static_cast<std::size_t>(art.width);
  const std::size_t lineDots = width * kCellDots;
  for (std::size_t c = 0; c < width; ++c) {
    const std::size_t cell = static_cast<std::size_t>(row) * width + c;
    const std::uint8_t ch = art.cells[cell * 2], attr = art.cells[cell * 2 + 1];
    std::size_t glyph = ch;
    if (art.font512 && (attr & 8)) glyph += 256;
    const std::uint8_t* lines = font + glyph * static_cast<std::size_t>(height);
    const bool ninth = platform::repeatsNinthDot(ch);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t bits = lines[y];
      const std::size_t at = static_cast<std::size_t>(y) * lineDots + c * kCellDots;
      for (int x = 0; x < 8; ++x)
        dot(at + static_cast<std::size_t>(x), cell, (bits >> (7 - x)) & 1);
      dot(at + 8, cell, ninth && (bits & 1));
    }
  }
}

}  // namespace

std::string writeCellArtPng(const std::string& path, const CellArt& art,
                            const ScreenFont& viewingFont) {
  const bool own = !art.font.empty();
  const std::uint8_t* font = own ? art.font.data() : viewingFont.data();
  const int height = own ? art.fontHeight : 16;
  const int width = art.width * kCellDots;
  const std::size_t rowPixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!art.rgb.empty()) {
    std::vector<std::uint8_t> pixels(rowPixels * 3);
    return platform::writeRgbRowsPng(path, width, art.height * height, [&](int y) {
      if (y % height == 0)
        drawCellRow(art, font, height, y / height, [&](std::size_t p, std::size_t cell, bool on) {
          const std::uint32_t c = art.rgb[cell * 2 + (on ? 0 : 1)];
          pixels[p * 3] = static_cast<std::uint8_t>(c >> 16);
          pixels[p * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
          pixels[p * 3 + 2] = static_cast<std::uint8_t>(c);
        });
      return &pixels[static_cast<std::size_t>(y % height) * static_cast<std::size_t>(width) * 3];
    });
  }
  // Attribute bit 7 brightens the background of iCE art, else it blinks
  // (drawn as its visible half); the second font of 512 glyphs takes bit 3.
  const std::uint8_t fgMask = art.font512 ? 7 : 15, bgMask = art.ice ? 15 : 7;
  std::vector<std::uint8_t> pixels(rowPixels);
  const auto& masks = platform::dotMasks();
  const auto cellsWide = static_cast<std::size_t>(art.width);
  const std::size_t lineDots = cellsWide * kCellDots;
  return platform::writePaletteRowsPng(
      path, width, art.height * height, paletteOf(art), [&](int y) {
        if (y % height == 0) {
          // A row of cells at a time: eight dots of a glyph line in one word,
          // each byte the foreground or the background by the glyph's bits.
          const std::size_t row = static_cast<std::size_t>(y / height);
          for (std::size_t c = 0; c < cellsWide; ++c) {
            const std::size_t cell = row * cellsWide + c;
            const std::uint8_t ch = art.cells[cell * 2], attr = art.cells[cell * 2 + 1];
            const std::size_t glyph = ch + (art.font512 && (attr & 8) ? 256u : 0u);
            const std::uint8_t* lines = font + glyph * static_cast<std::size_t>(height);
            const auto fg = static_cast<std::uint8_t>(attr & fgMask),
                       bg = static_cast<std::uint8_t>((attr >> 4) & bgMask);
            const std::uint64_t bgWord = bg * 0x0101010101010101ull;
            const std::uint64_t flip = static_cast<std::uint64_t>(fg ^ bg) * 0x0101010101010101ull;
            const bool ninth = platform::repeatsNinthDot(ch);
            std::uint8_t* out = pixels.data() + c * kCellDots;
            for (int l = 0; l < height; ++l, out += lineDots) {
              const std::uint8_t bits = lines[l];
              const std::uint64_t eight = bgWord ^ (flip & masks[bits]);
              std::memcpy(out, &eight, 8);
              out[8] = ninth && (bits & 1) ? fg : bg;
            }
          }
        }
        return &pixels[static_cast<std::size_t>(y % height) * static_cast<std::size_t>(width)];
      });
}

RenderedArt renderedCells(CellArt art, const ScreenFont& viewingFont) {
  RenderedArt r;
  r.columns = art.width;
  r.rows = art.height;
  r.drawnRows = art.height;
  r.cells = std::move(art.cells);
  r.font = viewingFont;
  r.ice = art.ice;
  r.font512 = art.font512;
  return r;
}

}  // namespace vorlan
