// Reading a RAR entry's packed bytes as bits, highest bit of each byte
// first, the order in which RAR 1.5 to 2.9 write their codes. The bytes are
// fetched a piece at a time where they lie, so that an entry of any size is
// read through a small buffer; past the end of the entry they read as zeros,
// and overrun() tells when a decoder has taken any of those.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/archive/read_at.h"

namespace platform {

class RarBits {
 public:
  // A new entry: length packed bytes at offset start of the archive.
  void reset(std::uint64_t start, std::uint64_t length) {
    start_ = start;
    length_ = length;
    pos_ = 0;
    buffer_.clear();
    bufferStart_ = 0;
    failed_ = false;
  }
  // Where the bytes are read from, for the calls until the next bind: a
  // host file is opened only while an entry is being read.
  void bind(const ReadAt* readAt) {
    readAt_ = readAt;
    buffer_.clear();  // what was read through another binding may be stale
    bufferStart_ = pos_ >> 3;
  }

  // The next 16 bits, the first as the highest.
  unsigned peek16() {
    const std::uint64_t byte = pos_ >> 3;
    const std::uint64_t end = std::min(byte + 3, length_);
    if (byte < bufferStart_ || end > bufferStart_ + buffer_.size()) refill(byte);
    const std::uint32_t three = std::uint32_t{at(byte)} << 16 | std::uint32_t{at(byte + 1)} << 8 |
                                std::uint32_t{at(byte + 2)};
    return (three >> (8 - (pos_ & 7))) & 0xFFFF;
  }
  void skip(unsigned n) { pos_ += n; }
  // Goes on to the next byte boundary.
  void align() { pos_ = (pos_ + 7) & ~std::uint64_t{7}; }
  // The next n bits (1 to 16) as a number.
  unsigned read(unsigned n) {
    unsigned value = peek16() >> (16 - n);
    skip(n);
    return value;
  }
  // True once a decoder has taken bits past the entry's end, or its bytes
  // could not be read.
  bool overrun() const { return failed_ || pos_ > length_ * 8; }
  std::uint64_t bitsLeft() const { return pos_ >= length_ * 8 ? 0 : length_ * 8 - pos_; }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;

  std::uint8_t at(std::uint64_t byte) const {
    return byte >= bufferStart_ && byte - bufferStart_ < buffer_.size()
               ? buffer_[static_cast<std::size_t>(byte - bufferStart_)]
               : 0;
  }
  void refill(std::uint64_t byte) {
    bufferStart_ = byte;
    buffer_.clear();
    if (byte >= length_) return;
    buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, length_ - byte)));
    if (readAt_ == nullptr || !(*readAt_)(start_ + byte, buffer_.size(), buffer_.data())) {
      buffer_.clear();
      failed_ = true;
    }
  }

  const ReadAt* readAt_ = nullptr;
  std::uint64_t start_ = 0;
  std::uint64_t length_ = 0;
  std::uint64_t pos_ = 0;  // in bits from the entry's start
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;  // the entry's byte that buffer_[0] holds
  bool failed_ = false;
};

}  // namespace platform
