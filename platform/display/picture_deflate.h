// The compressed image data of a PNG whose pixels are text cells: a zlib
// stream (RFC 1950) of its lines, each a filter byte of 0 and the line's
// bytes, made a line at a time in a window of 32 KB, never the whole
// picture.
//
// Matches are found as a general deflate finds them, in chains of the
// places where the same four bytes began, the nearest first, and one place
// on is looked at before a match is taken (a literal and a longer match may
// save more). A picture of cells also repeats at distances known
// beforehand: the line above is one line's length back (and the shades'
// other phase two), the cell to the left one cell's width, a run of one
// colour one byte. Those are tried first at each place, whatever the
// chains hold, and every match is chosen by what it would cost in the
// codes of the last block.
//
// That is the quick way. The smallest holds a block of lines, keeps every
// place's matches and lets the shortest path through the block choose
// among them (deflate_parse.h), with codes of the block's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/deflate_block.h"
#include "platform/display/deflate_parse.h"

namespace platform {

// How hard a picture is compressed: a place at a time, or the shortest
// path through a block held whole (ten to twenty times the work, 6 to 10%
// smaller).
enum class PictureEffort { quick, smallest };

class PictureDeflate {
 public:
  // Lines of `width` bytes, in which a cell repeats `cellWidth` bytes on;
  // `out` is handed the stream's bytes as they are made.
  using Sink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
  PictureDeflate(std::size_t width, int cellWidth, Sink out,
                 PictureEffort effort = PictureEffort::quick);

  // The next line of the picture, `width` bytes.
  void line(const std::uint8_t* pixels);
  // Ends the stream: the last block and the checksum.
  void finish();

 private:
  // A match at a place, and what it saves against literals in sixteenths
  // of a bit.
  struct Match {
    std::uint32_t length = 0, distance = 0;
    int gain = 0;
  };
  // The match at `p` that saves the most, at most `most` bytes long.
  Match bestMatch(std::size_t p, std::size_t most) const;
  // Puts the places from `from` to `to` into the hash chains.
  void remember(std::size_t from, std::size_t to);
  // Decides the places before `to`: a match may reach past it, to the end
  // of the bytes in the window.
  void tokenize(std::size_t to);
  void flush(bool final);
  // The matches at `p`, at most `most` bytes long, into `found` as
  // DeflateParse takes them; returns how many.
  int matchesAt(std::size_t p, std::size_t most, std::uint32_t* found);
  // The places from next_ up to `end` or as many as the parse holds, into
  // a block of their own.
  void parseBlock(std::size_t end);
  // The stream's end: the checksum of its bytes.
  void writeCheck();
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
  std::array<int, 30> farCost_{};             // each distance symbol's, with its extra bits
  std::array<long long, 256> literalUses_{};  // in the block being made
  // By a hash of four bytes, the last place they began, counted from the
  // stream's start modulo 2^16: a place is checked byte for byte before it
  // is used, so one 64 KB or more back costs a look and no more.
  std::vector<std::uint16_t> head_;
  // For each place of the last 32 KB (by its number modulo 32768), how far
  // back the place before it of the same hash lies; 0 for none in reach.
  std::vector<std::uint16_t> older_;
  // For the smallest, by a hash of three bytes, the last place they began:
  // the chains look for four.
  std::vector<std::uint16_t> head3_;
  // The place last searched, the longest match it could have, and the
  // length of each grid distance's match there.
  std::size_t gridPlace_ = SIZE_MAX, gridMost_ = 0;
  std::array<std::uint16_t, 8> gridLength_{};
  std::size_t moved_ = 0;             // bytes of the stream moved out of the window
  std::vector<std::uint8_t> window_;  // 32 KB back from the next place, and the bytes after it
  std::size_t filled_ = 0;
  std::size_t next_ = 0;        // the first place not yet decided
  std::size_t remembered_ = 0;  // the first place not yet in the chains
  // The place before next_ waits to see whether the match there, `held_`,
  // or a literal and the match after it saves more.
  bool waiting_ = false;
  Match held_;
  std::uint32_t adler_ = 1;
  DeflateTokens tokens_;
  DeflateBits bits_;
  // For the smallest: the parse of the block, and the last block's codes
  // to start its costs from.
  std::unique_ptr<DeflateParse> parse_;
  DeflateCodeLengths codes_;
};

}  // namespace platform
