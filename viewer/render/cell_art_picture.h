// A CellArt as the render tool shows it: as a picture in its own font and
// colours, and as the cells of a rendered piece for the tool's text outputs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/display/raster.h"
#include "viewer/render/art_render.h"
#include "viewer/render/cell_art.h"

namespace vorlan {

using ScreenFont = std::array<std::uint8_t, 4096>;
using CellArtPalette = std::array<std::array<std::uint8_t, 3>, 16>;

// Every cell of a piece's picture is 9 dots wide.
inline constexpr int kCellArtDots = 9;

// The 16 colours a piece is drawn in: its own palette, or the text colours.
CellArtPalette cellArtPalette(const CellArt& art);

// The glyphs a piece is drawn in, `height` lines each: its own font, or the
// 16 lines of the viewing font when it brings none.
struct CellArtGlyphs {
  const std::uint8_t* font = nullptr;
  int height = 16;
};
CellArtGlyphs cellArtGlyphs(const CellArt& art, const ScreenFont& viewingFont);

// The two colours a cell is drawn in.
struct CellInks {
  std::uint8_t fg = 7, bg = 0;
};

// The colours of an attribute: attribute bit 7 brightens the background of
// iCE art, else it blinks (the glyph gone in the hidden half, `blinkOn`
// false); the second font of 512 glyphs takes bit 3 from the foreground.
inline CellInks attributeInks(std::uint8_t attr, bool font512, bool ice, bool blinkOn) {
  CellInks inks{static_cast<std::uint8_t>(attr & (font512 ? 7 : 15)),
                static_cast<std::uint8_t>((attr >> 4) & (ice ? 15 : 7))};
  if (!ice && !blinkOn && (attr & 0x80)) inks.fg = inks.bg;
  return inks;
}

// Draws a row of `width` cells (character and attribute pairs) as colours:
// `glyphs.height` lines of width x 9 pixels, a byte a pixel, each the
// foreground or the background `inks(column, attribute)` gives its cell.
// The 9th dot repeats the 8th for the line drawing codes C0h-DFh.
template <typename Inks>
void paintCellRow(const std::uint8_t* cells, std::size_t width, const CellArtGlyphs& glyphs,
                  bool font512, Inks inks, std::uint8_t* out) {
  const auto& masks = platform::dotMasks();
  const std::size_t lineDots = width * kCellArtDots;
  const auto height = static_cast<std::size_t>(glyphs.height);
  for (std::size_t c = 0; c < width; ++c) {
    const std::uint8_t ch = cells[c * 2], attr = cells[c * 2 + 1];
    const std::size_t glyph = ch + (font512 && (attr & 8) ? 256u : 0u);
    const std::uint8_t* lines = glyphs.font + glyph * height;
    const CellInks ink = inks(c, attr);
    // Eight dots of a glyph line in one word, each byte the foreground or
    // the background by the glyph's bits.
    const std::uint64_t bgWord = ink.bg * 0x0101010101010101ull;
    const std::uint64_t flip = static_cast<std::uint64_t>(ink.fg ^ ink.bg) * 0x0101010101010101ull;
    const bool ninth = platform::repeatsNinthDot(ch);
    std::uint8_t* at = out + c * kCellArtDots;
    for (std::size_t l = 0; l < height; ++l, at += lineDots) {
      const std::uint8_t bits = lines[l];
      const std::uint64_t eight = bgWord ^ (flip & masks[bits]);
      std::memcpy(at, &eight, 8);
      at[8] = ninth && (bits & 1) ? ink.fg : ink.bg;
    }
  }
}

// A PNG of the whole piece: every cell 9 dots wide (the 9th repeating the
// 8th for the line drawing codes C0h-DFh) and as tall as the piece's font,
// or 16 lines of `viewingFont` when it brings none. Colours from its own
// palette, or exactly as stored when it keeps more than 16. Returns an empty
// string, or the reason the picture could not be written.
std::string writeCellArtPng(const std::string& path, const CellArt& art,
                            const ScreenFont& viewingFont);

// The cells as renderArt gives a piece, `art.height` rows of `art.width`.
RenderedArt renderedCells(CellArt art, const ScreenFont& viewingFont);

}  // namespace vorlan
