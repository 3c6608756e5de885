// The 640x480 overview: every character cell of the art becomes a block of
// 2x4 pixels in BIOS mode 12h, so that about 440 rows of an 80-column picture
// fit on one screen in four side-by-side strips of 110 rows. Block and line
// characters get small patterns resembling their shapes; every other drawn
// character gets one common mark.
//
// The overview is a screen of the interpreter's state layer
// (overview_screen.cpp) with its own position and attribute, and a lane of
// its own in the reader (its own escape state and parameters; it shares the
// music skipping and the Avatar count, cleared on ESC, with the text forms).
// It shares the saved cursor (ESC [ s / u) with the text forms. Avatar codes
// are not interpreted here: ^V, ^Y and their arguments are drawn as
// characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "platform/sequential_file.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/cell_art.h"
#include "viewer/render/mini_screen.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;

// Columns, rows per strip, the last row a line feed may reach before the
// screen restarts, the lowest row cursor positioning can reach, and the
// lowest a wrap can.
inline constexpr int kMiniCols = kScreenCols;
inline constexpr int kMiniStripRows = 110;
inline constexpr int kMiniLastRow = 440;
inline constexpr int kMiniPositionLimit = 150;
inline constexpr int kMiniWrapLimit = 640;

// Top-left pixel of the cell (col, row); may lie outside the screen.
void miniCellOrigin(int col, int row, int& x, int& y);

// One byte through the reader of art onto the overview.
void feedMiniByte(Engine& e, std::uint8_t b);
// The 2x4 pixels of the cell (col, row) for a character in an attribute.
void drawMiniCell(Engine& e, int col, int row, std::uint8_t code, std::uint8_t attribute);
// The screen black, then the status area.
void clearOverview(Engine& e);

// The status area under the strips: text row 30 with the delay, the coloured
// band above it and the three dividers.
void miniStatus(Engine& e);
// The band slides down off the screen, leaving black.
void bandWipe(platform::Machine& m);
// The band dips over the status text and comes back up; then the file name
// and the keys; one key press answers: Esc stops the sequence of tagged
// files, any other key goes on.
ViewEnd miniEndPrompt(Engine& e, std::string_view shownName);

// The overview of an open file (its first artBytes bytes, up to a Ctrl-Z),
// from the mode switch to the end prompt and back to text mode. The file is
// closed on return.
ViewEnd showMiniature(Engine& e, platform::SequentialFile& file, std::string_view shownName,
                      std::size_t artBytes = SIZE_MAX);

// The overview of a piece read into cells, row after row; a piece wider
// than 80 columns is squeezed into the overview's 80, so that every column
// shows. Keys and prompt as for a file.
ViewEnd showMiniatureCells(Engine& e, const CellArt& art, std::string_view shownName);

}  // namespace vorlan
