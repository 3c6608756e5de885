// Text screen primitives: direct cell writes, page and block copies, block
// scrolls and shifts, the retrace-counted delay, cursor, rows and keys.
//
// Rows and columns are 1-based. Pages are pages of text memory; page 0 is the
// one displayed, page 1 the hidden drawing surface.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/machine.h"
#include "viewer/console/screen_geometry.h"

namespace vorlan {

// 2000 cells of 80x25, row by row, character byte then attribute byte.
using ScreenImage = std::array<std::uint8_t, kScreenBytes>;

// Keys as the viewer reads them (see platform/keys.h).
using platform::KeyCode;

// A cell of the text screen, 1-based.
struct TextPos {
  int row = 1;
  int col = 1;
};

// Writes the text into consecutive cells from `at` with one attribute; past
// the last column it goes on at the start of the next row, and nothing is
// written below the last row. Every write goes at full speed: the screens
// this runs on show no snow.
void writeText(platform::Machine& m, std::string_view text, TextPos at, int attr, int page);
// As writeText, but a blank in the text leaves that cell as it was.
void writeTextOver(platform::Machine& m, std::string_view text, TextPos at, int attr, int page);
void savePage(platform::Machine& m, ScreenImage& image, int page);
void saveBlock(platform::Machine& m, std::vector<std::uint8_t>& buffer, int row1, int col1,
               int row2, int col2, int page);
void restoreBlock(platform::Machine& m, const std::vector<std::uint8_t>& buffer, int row1, int col1,
                  int row2, int col2, int page);
// BIOS scrolls of a rectangle of the displayed page; the new lines take the
// attribute of the cell (row1, col1) as it was before the scroll.
void scrollBlockUp(platform::Machine& m, int row1, int col1, int row2, int col2, int n);
void scrollBlockDown(platform::Machine& m, int row1, int col1, int row2, int col2, int n);
// Moves the cells of each row of a rectangle of page 0 n columns; the freed
// columns get blanks and keep their attributes. n = 0 or n above the width
// counts as the width.
void shiftBlockLeft(platform::Machine& m, int row1, int col1, int row2, int col2, int n);
void shiftBlockRight(platform::Machine& m, int row1, int col1, int row2, int col2, int n);
// Waits (n + 1) x 25 horizontal retraces, about 0.8 ms a unit; 0 returns at once.
void retraceDelay(platform::Machine& m, int n);
// Shows or hides the cursor; a shape or a position of -1 is left as it is.
void setCursor(platform::Machine& m, bool visible, int startLine = -1, int endLine = -1,
               int row = -1, int col = -1);
// kScreenRows or kTallScreenRows text rows on the 80-column screen.
void setTextRows(platform::Machine& m, int rows);
// The next key without waiting.
KeyCode readKey(platform::Machine& m);
// The next key, for a loop with nothing to do until the machine's clock
// reaches `deadline` (platform::kNoDeadline: until a key or the mouse):
// when no key waits the machine idles until input comes or the deadline
// has come, and returns nothing; the loop looks again.
KeyCode readKeyUntil(platform::Machine& m, std::int64_t deadline);
// For the waits for a key: on a machine no one can type on (no front end,
// empty keyboard, no button held) the run ends instead of waiting for ever.
void endIfNoInputCanCome(platform::Machine& m);
// Makes Ctrl-C and Ctrl-Break harmless for the rest of the run.
void ignoreBreak(platform::Machine& m);

}  // namespace vorlan
