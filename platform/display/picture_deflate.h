// The compressed image data of a PNG whose pixels are text cells: a zlib
// stream (RFC 1950) of its lines, each a filter byte of 0 and the line's
// bytes, made a line at a time in a window of 32 KB, never the whole
// picture.
//
// A general deflate searches a hash of every position for earlier copies.
// A picture of cells repeats at distances known beforehand: the line above
// is one line's length back (and the glyphs' shades two), the cell to the
// left one cell's width, a run of one colour one byte. The encoder tries
// those few distances at each place instead of searching, and chooses among
// them by what each would cost. One more place is tried: where the same four
// bytes were last seen, which finds what a piece repeats at no distance of
// the grid (a logo's letter along the row, the shades' phases farther up).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/display/deflate_block.h"

namespace platform {

class PictureDeflate {
 public:
  // Lines of `width` bytes, in which a cell repeats `cellWidth` bytes on;
  // `out` is handed the stream's bytes as they are made.
  using Sink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
  PictureDeflate(std::size_t width, int cellWidth, Sink out);

  // The next line of the picture, `width` bytes.
  void line(const std::uint8_t* pixels);
  // Ends the stream: the last block and the checksum.
  void finish();

 private:
  void tokenize(std::size_t from, std::size_t to);
  void flush(bool final);
  // What literals and matches will cost, from the codes of the last block.
  void learnCosts(const DeflateCodeLengths& codes);

  std::size_t lineBytes_;  // with the filter byte
  Sink out_;
  std::vector<std::size_t> distances_;  // tried at every place, the nearest first
  // Costs in sixteenths of a bit: a literal on average, a match's length
  // and each distance.
  int literalCost_ = 0;
  std::array<int, kDeflateMaxMatch + 1> lengthCost_{};
  std::vector<int> distanceCost_;
  std::array<int, 30> farCost_{};             // each distance symbol's code
  std::array<long long, 256> literalUses_{};  // in the block being made
  // By a hash of four bytes, where they were last seen, counted from the
  // stream's start (modulo 2^32: a place is checked byte
  // for byte before it is used).
  std::vector<std::uint32_t> recent_;
  std::size_t moved_ = 0;             // bytes of the stream moved out of the window
  std::vector<std::uint8_t> window_;  // the lines up to 32 KB back, then the new one
  std::size_t filled_ = 0;
  std::uint32_t adler_ = 1;
  DeflateTokens tokens_;
  DeflateBits bits_;
};

}  // namespace platform
