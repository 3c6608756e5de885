// Reading bytes as bits, highest bit of each byte first, the order in which
// ARJ and LHA write their codes. The bytes come a piece at a time, so that
// an entry's packed data is never held whole.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace platform {

// Up to `most` more bytes of the input into to; 0 when it has ended.
using PackedInput = std::function<std::size_t(std::uint8_t* to, std::size_t most)>;

class MsbBits {
 public:
  explicit MsbBits(PackedInput input) : input_(std::move(input)) {}
  explicit MsbBits(std::span<const std::uint8_t> bytes)
      : input_([bytes, at = std::size_t{0}](std::uint8_t* to, std::size_t most) mutable {
          std::size_t n = std::min(most, bytes.size() - at);
          std::copy_n(bytes.data() + at, n, to);
          at += n;
          return n;
        }) {}

  // The next n bits (n at most 16) without taking them, the first as the
  // highest; past the end of the input they read as zeros, as the decoders
  // of both formats look a little ahead of what they take.
  unsigned peek(int n) {
    if (n == 0) return 0;
    while (count_ < n) load();
    return static_cast<unsigned>(bits_ >> (64 - n));
  }
  void skip(int n) {
    while (count_ < n) load();
    if (n > count_ - padding_) overrun_ = true;
    bits_ <<= n;
    count_ -= n;
    padding_ = std::min(padding_, count_);
  }
  unsigned read(int n) {
    unsigned value = peek(n);
    skip(n);
    return value;
  }
  // More bits were taken than the input holds.
  bool overrun() const { return overrun_; }

 private:
  void load() {
    if (at_ == end_ && !ended_) {
      at_ = 0;
      end_ = input_(buffer_.data(), buffer_.size());
      ended_ = end_ == 0;
    }
    std::uint64_t byte = 0;
    if (at_ < end_) {
      byte = buffer_[at_++];
    } else {
      padding_ += 8;
    }
    bits_ |= byte << (56 - count_);
    count_ += 8;
  }

  PackedInput input_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  std::uint64_t bits_ = 0;  // the bits loaded and not taken, the next one highest
  int count_ = 0;
  int padding_ = 0;  // how many of the lowest of them are zeros past the end
  bool overrun_ = false;
};

}  // namespace platform
