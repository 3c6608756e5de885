// Deflate blocks (RFC 1951) from a list of literals and matches: each block
// coded with Huffman codes made for it, written least significant bit
// first. The matches are found elsewhere (picture_deflate.h); this part only
// counts, builds the codes and writes the bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// The longest match and the farthest distance deflate can say.
inline constexpr int kDeflateMaxMatch = 258;
inline constexpr int kDeflateMinMatch = 3;
inline constexpr std::size_t kDeflateWindow = 32768;

// Literals and matches waiting to be written as a block, with how often
// each symbol of the two alphabets occurs among them.
class DeflateTokens {
 public:
  void literal(std::uint8_t byte) {
    items_.push_back(byte);
    ++litLen_[byte];
  }
  // `length` 3 to 258 bytes from `distance` 1 to 32768 back.
  void match(int length, int distance);
  std::size_t size() const { return items_.size(); }
  void reserve(std::size_t items) { items_.reserve(items); }
  // How often each symbol of the two alphabets occurs so far.
  const std::array<std::uint32_t, 286>& litLenCounts() const { return litLen_; }
  const std::array<std::uint32_t, 30>& distanceCounts() const { return dist_; }
  void clear();

 private:
  friend class DeflateBits;
  // A literal is its byte; a match is distance << 9 | length.
  std::vector<std::uint32_t> items_;
  std::array<std::uint32_t, 286> litLen_{};
  std::array<std::uint32_t, 30> dist_{};
};

// What each symbol cost in the last block written, in bits: 0 for a symbol
// it did not use.
struct DeflateCodeLengths {
  std::vector<std::uint8_t> litLen, dist;
};

// The length and distance symbols of a match, and the extra bits each
// takes beyond its code.
int lengthSymbol(int length);
int lengthExtraBits(int length);
int distanceSymbol(int distance);
int distanceExtraBits(int distance);
int distanceSymbolExtraBits(int symbol);
// What a match's length, or a distance symbol, takes in bits in `codes`:
// its code (`unused` where the codes have none for it) and its extra bits.
int lengthBits(const DeflateCodeLengths& codes, int length, int unused);
int distanceSymbolBits(const DeflateCodeLengths& codes, int symbol, int unused);

// The bits of a deflate stream as they are written, in bytes taken by the
// caller as they fill.
class DeflateBits {
 public:
  // One block with codes of its own; the last one `final`. Returns the
  // lengths of the codes it made.
  DeflateCodeLengths block(const DeflateTokens& tokens, bool final);
  // Up to a byte boundary, as the end of a stream is.
  void alignToByte();
  // The bytes whole so far; the caller takes them with `drop`.
  const std::uint8_t* data() const { return out_.get(); }
  std::size_t size() const { return length_; }
  void drop() { length_ = 0; }

 private:
  // Room for `bytes` more, written through put (left uninitialised: only
  // the bytes written take memory).
  void reserve(std::size_t bytes);
  void put(std::uint64_t bits, int count) {
    buffer_ |= bits << used_;
    used_ += count;
    if (used_ >= 32) {
      std::uint8_t* at = out_.get() + length_;
      for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(buffer_ >> (8 * i));
      length_ += 4;
      buffer_ >>= 32;
      used_ -= 32;
    }
  }

  std::uint64_t buffer_ = 0;
  int used_ = 0;  // bits waiting in buffer_, fewer than 32 between calls
  std::unique_ptr<std::uint8_t[]> out_;
  std::size_t room_ = 0;    // bytes out_ holds
  std::size_t length_ = 0;  // bytes of out_ written
};

// Code lengths for `freq.size()` symbols, none longer than `limit` bits,
// short for the frequent ones: a complete prefix code with at least two
// symbols (a symbol never seen gets length 0 unless it has to stand in for
// a second one).
std::vector<std::uint8_t> huffmanLengths(const std::vector<std::uint32_t>& freq, int limit);

}  // namespace platform
