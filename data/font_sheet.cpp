// Draws a font file as a VGA monitor would show it, for checking glyphs by eye:
//
//   font_sheet FONT.bin OUT.png     an 8x16 font file, on the 25-row screen
//   font_sheet --8x8 OUT.png        the built-in 8x8 font, on the 50-row screen
//
// The picture holds all 256 glyphs in a 16 x 16 table (code = row x 16 +
// column, rows labelled with the high digit), the browser's function-key
// legends as its frame shows them on row 14, and the help window's arrow line.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/builtin_font.h"
#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/frame.h"

namespace {

void put(platform::Frame& f, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  std::size_t i = (static_cast<std::size_t>(row) * f.cols + col) * 2;
  f.cells[i] = ch;
  f.cells[i + 1] = attr;
}

void text(platform::Frame& f, int row, int col, const std::string& s, std::uint8_t attr) {
  for (char c : s) put(f, row, col++, static_cast<std::uint8_t>(c), attr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_sheet FONT.bin|--8x8 OUT.png\n");
    return 2;
  }
  platform::Frame f;
  if (std::string(argv[1]) == "--8x8") {
    const auto& font8 = platform::builtinFont8x8();
    std::copy(font8.begin(), font8.end(), f.font.begin());
    f.charHeight = 8;
    f.rows = 50;
  } else {
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4096) {
      std::fprintf(stderr, "font_sheet: %s holds fewer than 4096 bytes\n", argv[1]);
      return 1;
    }
    for (int i = 0; i < 4096; ++i) f.font[i] = static_cast<std::uint8_t>(bytes[i]);
  }
  f.cells.assign(static_cast<std::size_t>(f.cols) * f.rows * 2, 0);
  for (std::size_t i = 0; i < f.cells.size(); i += 2) {
    f.cells[i] = ' ';
    f.cells[i + 1] = 0x07;
  }
  f.cursorVisible = false;

  const char* hex = "0123456789ABCDEF";
  for (int hi = 0; hi < 16; ++hi) {
    put(f, hi, 0, static_cast<std::uint8_t>(hex[hi]), 0x08);
    for (int lo = 0; lo < 16; ++lo)
      put(f, hi, 2 + lo * 2, static_cast<std::uint8_t>(hi * 16 + lo), 0x0F);
  }
  // The legends, as on the browser frame: name, dash, bracket, icon pair, bracket.
  const std::uint8_t pairs[8][2] = {{0xC1, 0xC2}, {0xC3, 0xC4}, {0xC5, 0xC6}, {0xC7, 0xC8},
                                    {0xC9, 0xCA}, {0xCB, 0xCC}, {0xD0, 0xD2}, {0xD1, 0xD2}};
  for (int n = 0; n < 8; ++n) {
    int col = 1 + 10 * n;
    text(f, 17, col, "F" + std::to_string(n + 1), 0x07);
    put(f, 17, col + 2, '-', 0x08);
    put(f, 17, col + 3, 0xDD, 0x08);
    put(f, 17, col + 4, pairs[n][0], 0x0C);
    put(f, 17, col + 5, pairs[n][1], 0x0C);
    put(f, 17, col + 6, 0xDE, 0x08);
  }
  text(f, 19, 1, "\x8C/\x8D to Scroll Through Help..   \x8A/\x8B - Change Delay Rate", 0x07);
  text(f, 21, 1,
       "The quick brown fox jumps over the lazy dog. 0123456789 \x82\x84\x94\x81\x9B\x9D\xAF",
       0x07);

  std::string err = platform::writePng(argv[2], platform::rasterize(f));
  if (!err.empty()) {
    std::fprintf(stderr, "font_sheet: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
