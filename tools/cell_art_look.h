// How a recording draws a piece stored as cells: as its picture (--out)
// draws it, in its glyphs and its own colours.
#pragma once

#include <string>

#include "platform/display/gif_recorder.h"
#include "viewer/render/pictures/cell_art_picture.h"

namespace render_tool {

// The look of `art` in `glyphs`, whose cells the recorded screens hold. A piece of
// exact colours is drawn in a table of the colours it shows; when it shows
// more than a GIF holds, the ones that cover the most of the picture are
// kept, every other is drawn in the nearest of them (by the distance of
// red, green and blue), and `note` says so.
platform::ScreenLook cellArtLook(const vorlan::CellArt& art, const vorlan::CellArtGlyphs& glyphs,
                                 std::string& note);

}  // namespace render_tool
