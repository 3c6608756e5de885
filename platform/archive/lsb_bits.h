// Reading a byte stream as bits, lowest bit of each byte first, the order in
// which PKZIP 1.x writes its codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class LsbBits {
 public:
  explicit LsbBits(std::span<const std::uint8_t> in) : in_(in) {}

  // The next n bits (n at most 16), the first one read as the lowest; false
  // when the input has run out.
  bool read(int n, unsigned& value) {
    while (count_ < n) {
      if (pos_ >= in_.size()) return false;
      bits_ |= static_cast<std::uint32_t>(in_[pos_++]) << count_;
      count_ += 8;
    }
    value = bits_ & ((1u << n) - 1);
    bits_ >>= n;
    count_ -= n;
    return true;
  }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

}  // namespace platform
