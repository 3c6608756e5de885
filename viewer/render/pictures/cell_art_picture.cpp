#include "viewer/render/pictures/cell_art_picture.h"

#include <cstring>
#include <vector>

#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/font_sets.h"

namespace vorlan {

CellArtPalette cellArtPalette(const CellArt& art) {
  if (art.palette.size() < 48) return platform::textPalette();
  CellArtPalette p{};
  for (std::size_t i = 0; i < 16; ++i)
    for (std::size_t c = 0; c < 3; ++c) p[i][c] = platform::dacTo8(art.palette[i * 3 + c]);
  return p;
}

CellArtGlyphs cellArtGlyphs(const CellArt& art, const ScreenFont& viewingFont,
                            const ArtLetters& letters) {
  if (!art.font.empty()) return CellArtGlyphs{art.font.data(), art.fontHeight, letters.dots};
  if (letters.standard() || !letters.set)
    return CellArtGlyphs{viewingFont.data(), 16, letters.dots};
  return CellArtGlyphs{platform::fontSetGlyphs(*letters.set, letters.height), letters.height,
                       letters.dots};
}

std::string writeCellArtPng(const std::string& path, const CellArt& art,
                            const CellArtGlyphs& glyphs, int lines,
                            platform::PictureEffort effort) {
  const int height = glyphs.height;
  const int width = art.width * glyphs.dots;
  const int drawnLines = art.height * height;
  const int pictureLines = lines > 0 ? lines : drawnLines;
  const auto cellsWide = static_cast<std::size_t>(art.width);
  const std::size_t rowPixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // A row of cells at a time, never the whole picture; a stretched picture
  // shows some of its lines twice.
  std::vector<std::uint8_t> pixels(rowPixels);
  int paintedRow = -1;
  auto line = [&](int y, auto inks) {
    const int from = platform::drawnLineOf(y, drawnLines, pictureLines);
    if (from / height != paintedRow) {
      paintedRow = from / height;
      paintCellRow(&art.cells[static_cast<std::size_t>(paintedRow) * cellsWide * 2], cellsWide,
                   glyphs, art.font512, inks, pixels.data());
    }
    return &pixels[static_cast<std::size_t>(from % height) * static_cast<std::size_t>(width)];
  };
  if (!art.rgb.empty()) {
    // Each dot 0 for the foreground and 1 for the background, as the
    // cell's two exact colours are stored; then those colours.
    auto sides = [](std::size_t, std::uint8_t) { return CellInks{0, 1}; };
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    return platform::writeRgbRowsPng(
        path, width, pictureLines, glyphs.dots,
        [&](int y) {
          const std::uint8_t* side = line(y, sides);
          const std::uint32_t* colours =
              &art.rgb[static_cast<std::size_t>(paintedRow) * cellsWide * 2];
          for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const std::uint32_t c =
                colours[x / static_cast<std::size_t>(glyphs.dots) * 2 + side[x]];
            rgb[x * 3] = static_cast<std::uint8_t>(c >> 16);
            rgb[x * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
            rgb[x * 3 + 2] = static_cast<std::uint8_t>(c);
          }
          return static_cast<const std::uint8_t*>(rgb.data());
        },
        effort);
  }
  // Blinking characters are drawn as their visible half.
  auto inks = [&](std::size_t, std::uint8_t attr) {
    return attributeInks(attr, art.font512, art.ice, true);
  };
  return platform::writePaletteRowsPng(
      path, width, pictureLines, cellArtPalette(art), glyphs.dots,
      [&](int y) { return line(y, inks); }, effort);
}

RenderedArt renderedCells(CellArt art, const ScreenFont& viewingFont, const ArtLetters& letters) {
  RenderedArt r;
  r.columns = art.width;
  r.rows = art.height;
  r.drawnRows = art.height;
  r.cells = std::move(art.cells);
  // Colours the form stores exactly, and its own palette.
  r.exact.resize(art.rgb.size() / 2);
  for (std::size_t c = 0; c < r.exact.size(); ++c)
    r.exact[c] = {platform::exactColour(art.rgb[c * 2]), platform::exactColour(art.rgb[c * 2 + 1])};
  r.palette = std::move(art.palette);
  r.font = viewingFont;
  useLetters(r, letters);
  if (!art.font.empty()) r.charHeight = art.fontHeight;
  r.ice = art.ice;
  r.font512 = art.font512;
  return r;
}

}  // namespace vorlan
