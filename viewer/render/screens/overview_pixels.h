// The overview's pixels: every character cell of the art becomes a block of
// 2x4 pixels in BIOS mode 12h, so that about 440 rows of an 80-column picture
// fit on one screen in four side-by-side strips of 110 rows. Block and line
// characters get small patterns resembling their shapes; every other drawn
// character gets one common mark. Under the strips, the status area: the
// delay and a coloured band.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "viewer/console/screen_geometry.h"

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

// One byte through the reader of art onto the overview.
void feedMiniByte(Engine& e, std::uint8_t b);

// Top-left pixel of the cell (col, row); may lie outside the screen.
void miniCellOrigin(int col, int row, int& x, int& y);

// The 2x4 pixels of the cell (col, row) for a character in an attribute.
void drawMiniCell(Engine& e, int col, int row, std::uint8_t code, std::uint8_t attribute);
// A piece wider than the overview's 80 columns, laid out at its own width:
// `strips` side by side, `stripRows` of its rows each, every cell's 2x4
// block scaled by `scale`: the layout with the largest cells that holds
// every row, no wider than the screen, with no more strips than keep a cell
// a pixel wide; a piece taller than they hold starts the screen again, as a
// long text does.
struct WideOverview {
  int columns = kMiniCols;
  int strips = 1;
  int stripWidth = 640;  // pixels from one strip's left edge to the next
  int stripRows = kMiniStripRows;
  double scale = 1;
};
WideOverview wideOverview(int columns, int rows);
// The cell (col, row), both from 0, `row` counted from the screen's top
// left, into its scaled block.
void drawWideMiniCell(Engine& e, const WideOverview& w, int col, int row, std::uint8_t code,
                      std::uint8_t attribute);

// The screen black, then the status area.
void clearOverview(Engine& e);

// The status area under the strips: text row 30 with the delay, the coloured
// band above it and the three dividers.
void miniStatus(Engine& e);
// The band slides down off the screen, leaving black.
void bandWipe(platform::Machine& m);
// The bottom line of the coloured band over the status row.
inline constexpr int kBandBottom = 463;
// The band with its bottom line at y = bottom.
void drawBand(platform::Machine& m, int bottom);
// Text as the BIOS writes it in a graphics mode: each character cell is
// painted whole, so new text never mixes with what stood there (the delay
// figure shrinks and grows in place).
void biosGraphicsText(platform::Machine& m, int row, int col, std::string_view text,
                      std::uint8_t colour);

}  // namespace vorlan
