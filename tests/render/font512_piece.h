// A piece of 512 characters for the tests of the views and the render tool.
#pragma once

#include <cstddef>
#include <string>

namespace render_test {

// An XBin of 512 characters, 80 x 2 cells in a font of 16 lines: the first
// 256 glyphs fill a cell's upper left quarter, the second 256 its lower
// right. Its first row holds 'A' three times: light grey (first font),
// bright white (second font, a grey foreground) and 9Ah (second font, green
// on the bright blue its iCE colours give).
inline std::string font512Piece() {
  std::string piece("XBIN\x1A\x50\0\x02\0\x10\x1A", 11);  // font, iCE, 512
  for (int half = 0; half < 2; ++half)
    for (int glyph = 0; glyph < 256; ++glyph)
      for (int line = 0; line < 16; ++line)
        piece += static_cast<char>(half == 0 ? (line < 8 ? 0xF0 : 0) : (line < 8 ? 0 : 0x0F));
  std::string cells(80 * 2 * 2, '\0');
  for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ';
  const char attrs[] = {'\x07', '\x0F', '\x9A'};
  for (std::size_t c = 0; c < 3; ++c) {
    cells[c * 2] = 'A';
    cells[c * 2 + 1] = attrs[c];
  }
  return piece + cells;
}

}  // namespace render_test
