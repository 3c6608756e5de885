// The two finished text screens the generator carries inside it, and the
// routine that copies one into text video memory.
//
// A screen image is a six-byte little-endian header (width in cells, height in
// rows, length of the cell data in bytes) followed by the cells, row by row,
// each a CP437 character and an attribute. An image is handed around as the
// address of its cell data; the header sits in the six bytes before it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace generator {

// An image as it is handed around: the address of its first cell.
using ScreenImage = const std::uint8_t*;

inline constexpr int kImageHeaderSize = 6;
inline constexpr int kImageWidth = 80;
inline constexpr int kImageHeight = 100;
inline constexpr int kImageLength = kImageWidth * kImageHeight * 2;

// The background of the category menu and of every category form.
ScreenImage menuImage();
ScreenImage formImage();

// Copies the image to `destination` bytes into the text memory of the current
// mode, rows always 160 bytes apart. Outside 80-column text it prints
// "Unsupported Video Mode" at the cursor instead and draws nothing.
void showScreenImage(platform::Machine& m, ScreenImage image, std::uint32_t destination);

// Compile-time drawing surface the images are composed on.
struct ImageCanvas {
  std::array<std::uint8_t, kImageHeaderSize + kImageLength> bytes{};

  constexpr ImageCanvas() {
    bytes[0] = kImageWidth & 0xFF;
    bytes[1] = kImageWidth >> 8;
    bytes[2] = kImageHeight & 0xFF;
    bytes[3] = kImageHeight >> 8;
    bytes[4] = kImageLength & 0xFF;
    bytes[5] = kImageLength >> 8;
    fill(1, 1, kImageHeight, kImageWidth, ' ', 0x07);
  }
  // 1-based row and column.
  constexpr void put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    std::size_t at =
        kImageHeaderSize + static_cast<std::size_t>(((row - 1) * kImageWidth + col - 1) * 2);
    bytes[at] = ch;
    bytes[at + 1] = attr;
  }
  constexpr void text(int row, int col, std::string_view s, std::uint8_t attr) {
    for (char ch : s) put(row, col++, static_cast<std::uint8_t>(ch), attr);
  }
  constexpr void fill(int row1, int col1, int row2, int col2, std::uint8_t ch, std::uint8_t attr) {
    for (int r = row1; r <= row2; ++r)
      for (int c = col1; c <= col2; ++c) put(r, c, ch, attr);
  }
  // Recolours cells and keeps their characters.
  constexpr void paint(int row1, int col1, int row2, int col2, std::uint8_t attr) {
    for (int r = row1; r <= row2; ++r)
      for (int c = col1; c <= col2; ++c)
        bytes[kImageHeaderSize + static_cast<std::size_t>(((r - 1) * kImageWidth + c - 1) * 2) +
              1] = attr;
  }
};

}  // namespace generator
