// Imploding: a sliding window of 4 or 8 KB whose literals, match lengths and
// match distances are coded with Shannon-Fano trees stored before the data.
#include <array>

#include "platform/archive/capped_buffer.h"
#include "platform/archive/lsb_bits.h"
#include "platform/archive/pkzip_methods.h"

namespace platform {
namespace {

constexpr int kMaxLength = 16;

// A Shannon-Fano code in the form decoding wants. The codes of one length are
// consecutive numbers (read first bit highest); first[n] is the lowest code of
// length n, and symbols holds, from start[n], the values those codes stand for
// in the order of their codes.
struct ShannonFano {
  std::array<unsigned, kMaxLength + 1> count{};
  std::array<unsigned, kMaxLength + 1> first{};
  std::array<unsigned, kMaxLength + 1> start{};
  std::array<std::uint16_t, 256> symbols{};
};

// Gives out codes as PKZIP does: values sorted by bit length (a stable sort),
// then, from the last of them to the first, each takes the running code, which
// grows by 2^(16 - length) of the value before it. Walking the lengths from
// the longest down and the values of each length from the highest down visits
// the values in that order. Lengths that cannot make a prefix code (a code
// not on a boundary of its own length, or past 16 bits) are refused.
bool buildTree(const std::array<std::uint8_t, 256>& lengths, unsigned size, ShannonFano& tree) {
  std::uint32_t code = 0;
  std::uint32_t increment = 0;
  unsigned placed = 0;
  for (int length = kMaxLength; length >= 1; --length) {
    tree.start[length] = placed;
    for (unsigned value = size; value-- > 0;) {
      if (lengths[value] != length) continue;
      code += increment;
      increment = std::uint32_t{1} << (kMaxLength - length);
      if (code % increment != 0 || code + increment > (std::uint32_t{1} << kMaxLength)) {
        return false;
      }
      if (tree.count[length]++ == 0) tree.first[length] = code >> (kMaxLength - length);
      tree.symbols[placed++] = static_cast<std::uint16_t>(value);
    }
  }
  return true;
}

// A stored tree: one byte with the number of bytes that follow, less one; in
// each of those, the high nibble is a count of values less one and the low
// nibble their bit length less one, for the values in order.
DecodeResult readTree(std::span<const std::uint8_t> in, std::size_t& pos, unsigned size,
                      ShannonFano& tree) {
  if (pos >= in.size()) return DecodeResult::kTruncated;
  unsigned bytes = in[pos++] + 1u;
  std::array<std::uint8_t, 256> lengths{};
  unsigned values = 0;
  for (unsigned i = 0; i < bytes; ++i) {
    if (pos >= in.size()) return DecodeResult::kTruncated;
    unsigned count = (in[pos] >> 4) + 1u;
    auto length = static_cast<std::uint8_t>((in[pos] & 15) + 1);
    ++pos;
    if (values + count > size) return DecodeResult::kCorrupt;
    for (unsigned k = 0; k < count; ++k) lengths[values++] = length;
  }
  if (values != size || !buildTree(lengths, size, tree)) return DecodeResult::kCorrupt;
  return DecodeResult::kOk;
}

DecodeResult decodeSymbol(LsbBits& bits, const ShannonFano& tree, unsigned& symbol) {
  unsigned code = 0;
  for (int length = 1; length <= kMaxLength; ++length) {
    unsigned bit = 0;
    if (!bits.read(1, bit)) return DecodeResult::kTruncated;
    code = (code << 1) | bit;
    unsigned offset = code - tree.first[length];
    if (code >= tree.first[length] && offset < tree.count[length]) {
      symbol = tree.symbols[tree.start[length] + offset];
      return DecodeResult::kOk;
    }
  }
  return DecodeResult::kCorrupt;
}

}  // namespace

DecodeResult explode(std::span<const std::uint8_t> in, unsigned generalFlags, std::size_t outSize,
                     std::string& out) {
  out.clear();
  const bool bigWindow = (generalFlags & 2) != 0;
  const bool literalTree = (generalFlags & 4) != 0;
  ShannonFano literals, lengths, distances;
  std::size_t pos = 0;
  DecodeResult result = DecodeResult::kOk;
  if (literalTree) result = readTree(in, pos, 256, literals);
  if (result == DecodeResult::kOk) result = readTree(in, pos, 64, lengths);
  if (result == DecodeResult::kOk) result = readTree(in, pos, 64, distances);
  if (result != DecodeResult::kOk) return result;

  LsbBits bits(in.subspan(pos));
  const int lowDistanceBits = bigWindow ? 7 : 6;
  const unsigned minimumMatch = literalTree ? 3 : 2;
  while (out.size() < outSize && result == DecodeResult::kOk) {
    unsigned isLiteral = 0;
    if (!bits.read(1, isLiteral)) return DecodeResult::kTruncated;
    if (isLiteral) {
      unsigned byte = 0;
      if (literalTree) {
        result = decodeSymbol(bits, literals, byte);
      } else if (!bits.read(8, byte)) {
        result = DecodeResult::kTruncated;
      }
      if (result != DecodeResult::kOk) break;
      makeRoom(out, 1, outSize);
      out.push_back(static_cast<char>(byte));
      continue;
    }
    unsigned low = 0, high = 0, lengthCode = 0, extra = 0;
    if (!bits.read(lowDistanceBits, low)) return DecodeResult::kTruncated;
    result = decodeSymbol(bits, distances, high);
    if (result == DecodeResult::kOk) result = decodeSymbol(bits, lengths, lengthCode);
    if (result == DecodeResult::kOk && lengthCode == 63 && !bits.read(8, extra)) {
      result = DecodeResult::kTruncated;
    }
    if (result != DecodeResult::kOk) break;
    std::size_t distance = ((static_cast<std::size_t>(high) << lowDistanceBits) | low) + 1;
    std::size_t count =
        std::min<std::size_t>(lengthCode + minimumMatch + extra, outSize - out.size());
    makeRoom(out, count, outSize);
    copyBack(out, distance, count);
  }
  return result;
}

}  // namespace platform
