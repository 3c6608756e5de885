// A CellArt as the render tool shows it: as a picture in its own font and
// colours, and as the cells of a rendered piece for the tool's text outputs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/display/picture_deflate.h"
#include "platform/display/raster.h"
#include "platform/text_attribute.h"
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/letters/art_letters.h"
#include "viewer/render/pictures/art_render.h"

namespace vorlan {

using ScreenFont = std::array<std::uint8_t, 4096>;
using CellArtPalette = std::array<std::array<std::uint8_t, 3>, 16>;

// The widest cell of a piece's picture: 8 dots of a glyph and the VGA's
// ninth.
inline constexpr int kCellArtDots = 9;

// The 16 colours a piece is drawn in: its own palette, or the text colours.
CellArtPalette cellArtPalette(const CellArt& art);

// The glyphs a piece is drawn in, `height` lines each, in cells `dots`
// wide (8, or 9 with the VGA's ninth dot): its own font, or else the font
// `letters` name (the 16 lines of the viewing font for code page 437), at
// the letters' spacing.
struct CellArtGlyphs {
  const std::uint8_t* font = nullptr;
  int height = 16;
  int dots = kCellArtDots;
};
CellArtGlyphs cellArtGlyphs(const CellArt& art, const ScreenFont& viewingFont,
                            const ArtLetters& letters);

// The two colours a cell is drawn in.
struct CellInks {
  std::uint8_t fg = 7, bg = 0;
};

// The colours of an attribute: attribute bit 7 brightens the background of
// iCE art, else it blinks (the glyph gone in the hidden half, `blinkOn`
// false); the second font of 512 glyphs takes bit 3 from the foreground.
inline CellInks attributeInks(std::uint8_t attr, bool font512, bool ice, bool blinkOn) {
  CellInks inks{static_cast<std::uint8_t>(platform::colourAttribute(attr, font512) & 15),
                static_cast<std::uint8_t>((attr >> 4) & (ice ? 15 : 7))};
  if (!ice && !blinkOn && (attr & 0x80)) inks.fg = inks.bg;
  return inks;
}

// Draws a row of `width` cells (character and attribute pairs) as colours:
// `glyphs.height` lines of width x glyphs.dots pixels, a byte a pixel, each
// the foreground or the background `inks(column, attribute)` gives its
// cell. A 9th dot repeats the 8th for the line drawing codes C0h-DFh.
template <typename Inks>
void paintCellRow(const std::uint8_t* cells, std::size_t width, const CellArtGlyphs& glyphs,
                  bool font512, Inks inks, std::uint8_t* out) {
  const auto& masks = platform::dotMasks();
  const auto dots = static_cast<std::size_t>(glyphs.dots);
  const std::size_t lineDots = width * dots;
  const auto height = static_cast<std::size_t>(glyphs.height);
  for (std::size_t c = 0; c < width; ++c) {
    const std::uint8_t ch = cells[c * 2], attr = cells[c * 2 + 1];
    const std::size_t glyph = platform::glyphIndex(ch, attr, font512);
    const std::uint8_t* lines = glyphs.font + glyph * height;
    const CellInks ink = inks(c, attr);
    // Eight dots of a glyph line in one word, each byte the foreground or
    // the background by the glyph's bits.
    const std::uint64_t bgWord = ink.bg * 0x0101010101010101ull;
    const std::uint64_t flip = static_cast<std::uint64_t>(ink.fg ^ ink.bg) * 0x0101010101010101ull;
    const bool ninth = platform::repeatsNinthDot(ch);
    std::uint8_t* at = out + c * dots;
    for (std::size_t l = 0; l < height; ++l, at += lineDots) {
      const std::uint8_t bits = lines[l];
      const std::uint64_t eight = bgWord ^ (flip & masks[bits]);
      std::memcpy(at, &eight, 8);
      if (dots == kCellArtDots) at[8] = ninth && (bits & 1) ? ink.fg : ink.bg;
    }
  }
}

// A PNG of the whole piece in `glyphs`: every cell as wide as their dots
// and as tall as their lines. Colours from its own palette, or exactly as
// stored when it keeps more than 16. `lines`, when given, is the picture's
// height, the glyphs' lines stretched to it as writeTextPng stretches
// them; `effort` as there. Returns an empty string, or the reason the
// picture could not be written.
std::string writeCellArtPng(const std::string& path, const CellArt& art,
                            const CellArtGlyphs& glyphs, int lines = 0,
                            platform::PictureEffort effort = platform::PictureEffort::quick);

// The cells as renderArt gives a piece, `art.height` rows of `art.width`,
// in the letters it is drawn in.
RenderedArt renderedCells(CellArt art, const ScreenFont& viewingFont, const ArtLetters& letters);

}  // namespace vorlan
