// The text screen in a terminal: cells composed from a frame, and the
// escape sequences that bring the terminal from one screen to the next,
// writing only the cells that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/colour_depth.h"
#include "platform/display/terminal/glyph_matcher.h"
#include "platform/frame.h"

namespace platform {

struct TermCell {
  char32_t glyph = U' ';
  std::uint8_t fg = 7;  // PC colours 0-15
  std::uint8_t bg = 0;
  bool blink = false;
  // The colours exactly where they are none of the standard sixteen (a
  // piece's own palette, 24-bit colours of art), else 0 (exact_colour.h).
  std::uint32_t exactFg = 0, exactBg = 0;
  bool operator==(const TermCell&) const = default;
};

struct TermScreen {
  int cols = 0;
  int rows = 0;
  std::vector<TermCell> cells;
  bool cursorVisible = false;
  int cursorRow = 0;
  int cursorCol = 0;
};

// The cells of a text frame as a terminal shows them: every code as its
// glyph, colours from the attribute (bit 7 as blink, or as a bright
// background while the frame's blinking is off) in the frame's palette, or
// the cell's exact colours, the mouse pointer as a cell with its colours
// inverted, as the mouse driver's text pointer. A frame of 512 characters
// takes the glyphs of attribute bit 3 from `second`; the rows of the
// program's own words take theirs from `own`, the program's letters.
TermScreen composeText(const Frame& frame, const GlyphTable& glyphs,
                       const GlyphTable* second = nullptr, const GlyphTable* own = nullptr);

class CellRenderer {
 public:
  explicit CellRenderer(ColourDepth depth) : depth_(depth) {}
  // Appends what brings the terminal from the screen drawn last to `next`.
  void draw(const TermScreen& next, std::string& out);
  // The terminal was cleared or resized: the next draw writes every cell.
  void invalidate() { valid_ = false; }

 private:
  friend std::string screenAsLines(const TermScreen&, ColourDepth);
  void appendSgr(const TermCell& cell, std::string& out);

  ColourDepth depth_;
  bool valid_ = false;
  TermScreen shown_;
  // The terminal's current rendition, as far as we set it.
  TermCell pen_;
  bool penKnown_ = false;
  bool cursorShown_ = false;
};

// The screen's rows down to its last one with something on it, as lines of
// coloured text for the terminal's ordinary scrolling screen: what a program
// leaves behind when it ends, as DOS left its last screen in place.
std::string screenAsLines(const TermScreen& screen, ColourDepth depth);

// What stands on a terminal of termCols x termRows that is too small for a
// text screen of cols x rows: a cleared screen and a notice saying so,
// wrapped at words and cut to the terminal.
std::string tooSmallNotice(int cols, int rows, int termCols, int termRows);

// ESC [ row ; col H for 0-based row and column.
void appendCursorTo(std::string& out, int row, int col);

}  // namespace platform
