// ARJ methods 1 to 3. The data is a run of blocks; each starts with the
// number of codes it holds and three code-length tables, Huffman coded
// themselves: first the lengths of the code that carries the literal-and-
// length table's lengths, then that table (literals 0-255, match lengths 3
// to 256 as 256-509), then the table of distance codes. A distance code d
// above 1 stands for 2^(d-1) plus d-1 more bits; 0 and 1 are themselves.
#include <array>

#include "platform/archive/arj_methods.h"
#include "platform/archive/capped_buffer.h"

namespace platform {
namespace {

constexpr int kMaxBits = 16;
constexpr int kFastBits = 10;  // codes this short are found in one look
constexpr unsigned kShortestMatch = 3;
constexpr unsigned kLiteralCodes = 256 + 256 + 2 - kShortestMatch;  // 510
constexpr unsigned kLengthCodes = kMaxBits + 3;                     // 19
constexpr unsigned kDistanceCodes = 17;

// A canonical Huffman code as ARJ gives it out: shorter codes first, and
// within one length the symbols in order. A table of a single symbol and
// no bits stands in for a block that uses only one.
class Huffman {
 public:
  // False when the lengths do not make a complete prefix code.
  bool build(const std::uint8_t* lengths, unsigned symbols) {
    single_ = -1;
    std::array<unsigned, kMaxBits + 2> count{};
    for (unsigned s = 0; s < symbols; ++s) ++count[lengths[s]];
    std::uint32_t code = 0;
    unsigned placed = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
      first_[length] = code;
      start_[length] = placed;
      count_[length] = count[length];
      code = (code + count[length]) << 1;
      placed += count[length];
    }
    // Every code of 16 bits used, no more and no fewer.
    if (code >> 1 != (std::uint32_t{1} << kMaxBits)) return false;
    std::array<unsigned, kMaxBits + 1> next = start_;
    for (unsigned s = 0; s < symbols; ++s) {
      if (lengths[s] != 0) order_[next[lengths[s]]++] = static_cast<std::uint16_t>(s);
    }
    fast_.fill(0);
    for (int length = 1; length <= kFastBits; ++length) {
      for (unsigned i = 0; i < count_[length]; ++i) {
        unsigned from = (first_[length] + i) << (kFastBits - length);
        unsigned span = 1u << (kFastBits - length);
        std::uint16_t entry = static_cast<std::uint16_t>(order_[start_[length] + i] << 5 | length);
        for (unsigned k = 0; k < span; ++k) fast_[from + k] = entry;
      }
    }
    return true;
  }
  void buildSingle(unsigned symbol) { single_ = static_cast<int>(symbol); }

  unsigned decode(MsbBits& in) const {
    if (single_ >= 0) return static_cast<unsigned>(single_);
    unsigned bits = in.peek(kMaxBits);
    std::uint16_t entry = fast_[bits >> (kMaxBits - kFastBits)];
    if (entry != 0) {
      in.skip(entry & 31);
      return entry >> 5;
    }
    for (int length = kFastBits + 1; length <= kMaxBits; ++length) {
      unsigned code = bits >> (kMaxBits - length);
      if (code - first_[length] < count_[length]) {
        in.skip(length);
        return order_[start_[length] + code - first_[length]];
      }
    }
    return 0;  // not reached: build took only complete codes
  }

 private:
  int single_ = -1;
  std::array<std::uint32_t, kMaxBits + 1> first_{};
  std::array<unsigned, kMaxBits + 1> start_{};
  std::array<unsigned, kMaxBits + 1> count_{};
  std::array<std::uint16_t, kLiteralCodes> order_{};
  std::array<std::uint16_t, 1u << kFastBits> fast_{};  // symbol << 5 | length; 0 for longer codes
};

// The lengths of the length code (zeros run after the third when special
// is 3) or of the distance code. A count of zero means a single symbol.
bool readShortLengths(MsbBits& in, unsigned symbols, int countBits, unsigned special,
                      Huffman& code) {
  unsigned n = in.read(countBits);
  if (n == 0) {
    unsigned only = in.read(countBits);
    if (only >= symbols) return false;
    code.buildSingle(only);
    return true;
  }
  if (n > symbols) return false;
  std::array<std::uint8_t, kLengthCodes> lengths{};
  for (unsigned i = 0; i < n;) {
    // Three bits, or for 7 a further bit of 1 for each length past 7.
    unsigned bits = in.peek(16);
    unsigned length = bits >> 13;
    if (length == 7) {
      for (unsigned mask = 1u << 12; (bits & mask) != 0 && length <= kMaxBits; mask >>= 1) ++length;
      if (length > kMaxBits) return false;
    }
    in.skip(length < 7 ? 3 : static_cast<int>(length) - 3);
    lengths[i++] = static_cast<std::uint8_t>(length);
    if (i == special) {
      unsigned zeros = in.read(2);
      // The packer may count zeros past the last length it sends.
      if (i + zeros > symbols) return false;
      i += zeros;
    }
  }
  return code.build(lengths.data(), symbols);
}

// The literal-and-length table's lengths, coded with the length code:
// values 0 to 2 are runs of zeros (1, 3 to 18, 20 to 531), the rest a
// length of two less.
bool readLiteralLengths(MsbBits& in, const Huffman& lengthCode, Huffman& code) {
  unsigned n = in.read(9);
  if (n == 0) {
    unsigned only = in.read(9);
    if (only >= kLiteralCodes) return false;
    code.buildSingle(only);
    return true;
  }
  if (n > kLiteralCodes) return false;
  std::array<std::uint8_t, kLiteralCodes> lengths{};
  for (unsigned i = 0; i < n;) {
    unsigned value = lengthCode.decode(in);
    if (value > 2) {
      lengths[i++] = static_cast<std::uint8_t>(value - 2);
      continue;
    }
    unsigned zeros = value == 0 ? 1 : value == 1 ? in.read(4) + 3 : in.read(9) + 20;
    if (i + zeros > kLiteralCodes) return false;
    i += zeros;
  }
  return code.build(lengths.data(), kLiteralCodes);
}

}  // namespace

DecodeResult arjHuffman(MsbBits& in, std::size_t outSize, std::string& out) {
  Huffman literals;
  Huffman distances;
  Huffman lengthCode;
  unsigned left = 0;  // codes left in the block
  while (out.size() < outSize) {
    if (left == 0) {
      // A block of 0 codes is read as 65536, as ARJ itself counts them.
      left = in.read(16);
      if (left == 0) left = 1u << 16;
      if (!readShortLengths(in, kLengthCodes, 5, 3, lengthCode) ||
          !readLiteralLengths(in, lengthCode, literals) ||
          !readShortLengths(in, kDistanceCodes, 5, 0, distances)) {
        return in.overrun() ? DecodeResult::kTruncated : DecodeResult::kCorrupt;
      }
    }
    --left;
    unsigned symbol = literals.decode(in);
    if (symbol < 256) {
      makeRoom(out, 1, outSize);
      out.push_back(static_cast<char>(symbol));
    } else {
      std::size_t length = symbol - 256 + kShortestMatch;
      unsigned code = distances.decode(in);
      std::size_t distance =
          code <= 1 ? code : (1u << (code - 1)) + in.read(static_cast<int>(code) - 1);
      ++distance;
      if (distance > out.size())
        return in.overrun() ? DecodeResult::kTruncated : DecodeResult::kCorrupt;
      length = std::min(length, outSize - out.size());
      makeRoom(out, length, outSize);
      copyBack(out, distance, length);
    }
    if (in.overrun()) return DecodeResult::kTruncated;
  }
  return DecodeResult::kOk;
}

}  // namespace platform
