// Turns a frame into RGB pixels, as a VGA monitor draws it: text modes at
// 720x400 with 9-dot character cells (640x400 with 8 dots), graphics modes at
// their own size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/exact_colour.h"
#include "platform/frame.h"
#include "platform/text_attribute.h"

namespace platform {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3
};

// The 16 text colours as 8-bit RGB.
const std::array<std::array<std::uint8_t, 3>, 16>& textPalette();

// 8-bit value of a 6-bit DAC component.
inline std::uint8_t dacTo8(std::uint8_t v) {
  return static_cast<std::uint8_t>((v & 63) * 255 / 63);
}

// The 16 colours a text frame is drawn in: the first 16 entries of its DAC,
// where a piece of art may have loaded colours of its own; the standard
// text colours for a frame made without a DAC (all of it zero).
std::array<std::array<std::uint8_t, 3>, 16> textColours(const Frame& frame);

// How a text attribute shows: colours 0-15 and whether the character
// blinks. With blinking enabled bit 7 blinks and the background has eight
// colours; with it off bit 7 is the background's bright bit. Mode 7 knows
// only black, grey and white.
struct CellColours {
  int fg = 7;
  int bg = 0;
  bool blinking = false;
};
CellColours cellColours(std::uint8_t attr, bool mono, bool blinkEnabled);

// The attribute a cell of `frame` takes its colours from: as stored, but
// with 512 characters bit 3 picks the glyph and leaves the foreground dark.
inline std::uint8_t colourAttribute(const Frame& frame, std::uint8_t attr) {
  return colourAttribute(attr, frame.font512);
}
// The glyph a cell of `frame` shows: the lines of character `ch` in the
// font its attribute picks.
inline const std::uint8_t* cellGlyph(const Frame& frame, std::uint8_t ch, std::uint8_t attr,
                                     int lines) {
  const auto& font = inSecondFont(attr, frame.font512) ? frame.secondFont : frame.font;
  return &font[static_cast<std::size_t>(ch) * static_cast<std::size_t>(lines)];
}

struct RasterOptions {
  bool blinkOn = true;    // blinking characters shown (the visible half of the blink)
  bool cursorOn = false;  // draw the hardware cursor
  bool mouseOn = false;   // draw the mouse pointer when the driver shows it
};

RgbImage rasterize(const Frame& frame, const RasterOptions& options = {});

// A text cell in pixels: 9 dots wide, or 8 (twice that in the 40-column
// modes), as high as the frame's letters: 16, 14 or 8 lines, or the 1 to
// 32 of a piece's own font.
int textCellWidth(const Frame& frame);
int textCellHeight(const Frame& frame);

// The colours (0-15) of one row of text cells as `rasterize` draws them,
// without the cursor and the pointer: textCellHeight lines of
// cols x textCellWidth pixels, one byte a pixel, written to `out`. Cells
// with exact colours show the nearest colours of their attributes; with
// `exactMarks` their dots are kExactForeground and kExactBackground
// where the exact colours go instead.
inline constexpr std::uint8_t kExactForeground = 16;
inline constexpr std::uint8_t kExactBackground = 17;
void textRowColours(const Frame& frame, int row, bool blinkOn, std::uint8_t* out,
                    bool exactMarks = false);
// The same row as RGB, three bytes a pixel, each cell in its exact colours
// where it has them.
void textRowRgb(const Frame& frame, int row, bool blinkOn, std::uint8_t* out);

// The colours a cell of a text frame is drawn in: its exact colours where it
// has them, else those of its attribute among the frame's sixteen.
struct CellRgb {
  Rgb fg = 0, bg = 0;
  bool blinking = false;
};
CellRgb cellRgb(const Frame& frame, const std::array<std::array<std::uint8_t, 3>, 16>& colours,
                std::size_t cell);

// For each pattern of eight glyph dots, a byte a dot: FFh where the dot is
// set, so that eight pixels take their colours with one mask.
const std::array<std::uint64_t, 256>& dotMasks();

// Whether the 9th dot of a character cell repeats the 8th (line drawing codes).
inline bool repeatsNinthDot(std::uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

}  // namespace platform
