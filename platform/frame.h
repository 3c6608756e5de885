// What the monitor shows at one moment: the input of every front end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace platform {

struct Frame {
  int mode = 3;
  bool graphics = false;
  // Text modes: the displayed page, cols x rows cells of (character, attribute).
  int cols = 80;
  int rows = 25;
  int page = 0;
  std::vector<std::uint8_t> cells;
  // The cells' exact colours (platform/exact_colour.h), one for each cell;
  // empty where none has any.
  std::vector<ExactColours> exact;
  // 256 glyphs of charHeight lines each: 8x16, 8x14 (pictures of EGA
  // letters), 8x8, or of a piece's own font any height from 1 to 32.
  std::array<std::uint8_t, kFontBlockBytes> font{};
  // 512 characters: a cell whose attribute has bit 3 set takes its glyph
  // from `secondFont` (the other takes it from `font`), and its foreground
  // the colour of bits 0-2 alone.
  bool font512 = false;
  std::array<std::uint8_t, kFontBlockBytes> secondFont{};
  int charHeight = 16;
  // Dots a letter: 9, the VGA's text modes, or 8 as on the EGA and in
  // pieces that ask for it.
  int dots = 9;
  // The font set the glyphs come from (an index of fontSets()): the
  // characters a terminal shows for the codes.
  int fontSet = 0;
  // Rows of the program's own words (bit n: row n), which a terminal shows
  // in the program's letters whatever the font.
  std::uint64_t ownTextRows = 0;
  // The picture is shown with square pixels rather than stretched to the
  // monitor's 4:3, as a piece can ask.
  bool squarePixels = false;
  int cursorRow = 0;  // 0-based
  int cursorCol = 0;
  bool cursorVisible = true;
  int cursorStart = 6;
  int cursorEnd = 7;
  // Attribute bit 7 blinks (true) or brightens the background (false).
  bool blink = true;
  // Graphics modes: width x height DAC indexes and the 6-bit DAC.
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<std::uint8_t, 768> dac{};
  // The mouse pointer, when the driver shows it (virtual 640x200 coordinates).
  bool mouseShown = false;
  int mouseX = 0;
  int mouseY = 0;
  std::uint64_t changeCount = 0;
};

Frame captureFrame(const Machine& m);

// The text cell (0-based) the driver's pointer covers while it is shown: its
// 640x200 units spread over the screen's columns and rows. False when the
// pointer is hidden, off the screen, or the frame is a graphics one.
bool pointerCell(const Frame& f, int& row, int& col);

}  // namespace platform
