// A CellArt as the render tool shows it: as a picture in its own font and
// colours, and as the cells of a rendered piece for the tool's text outputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "viewer/render/art_render.h"
#include "viewer/render/cell_art.h"

namespace vorlan {

using ScreenFont = std::array<std::uint8_t, 4096>;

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
