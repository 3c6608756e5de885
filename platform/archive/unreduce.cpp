// Reducing: a run-length and back-reference layer (DLE codes) under a
// probabilistic layer that codes each byte by the one before it, through a
// "follower set" of up to 32 likely successors per byte.
#include <array>
#include <memory>

#include "platform/archive/capped_buffer.h"
#include "platform/archive/lsb_bits.h"
#include "platform/archive/pkzip_methods.h"

namespace platform {
namespace {

constexpr unsigned kDle = 144;
constexpr unsigned kMaxFollowers = 32;

struct FollowerSets {
  std::array<std::array<std::uint8_t, kMaxFollowers>, 256> bytes{};
  std::array<unsigned, 256> count{};
};

// Bits of a follower index in a set of n (1 to 32): enough for n - 1, and one
// at the least, as PKZIP writes a one-entry set.
int indexBits(unsigned n) {
  int bits = 1;
  while ((1u << bits) < n) ++bits;
  return bits;
}

// The sets are stored last byte value first, each a 6-bit size and its bytes.
DecodeResult readFollowerSets(LsbBits& bits, FollowerSets& sets) {
  for (int last = 255; last >= 0; --last) {
    unsigned n = 0;
    if (!bits.read(6, n)) return DecodeResult::kTruncated;
    if (n > kMaxFollowers) return DecodeResult::kCorrupt;
    sets.count[last] = n;
    for (unsigned i = 0; i < n; ++i) {
      unsigned byte = 0;
      if (!bits.read(8, byte)) return DecodeResult::kTruncated;
      sets.bytes[last][i] = static_cast<std::uint8_t>(byte);
    }
  }
  return DecodeResult::kOk;
}

}  // namespace

DecodeResult unreduce(std::span<const std::uint8_t> in, int factor, std::size_t outSize,
                      std::string& out) {
  out.clear();
  if (factor < 1 || factor > 4) return DecodeResult::kCorrupt;
  auto sets = std::make_unique<FollowerSets>();
  LsbBits bits(in);
  if (DecodeResult setsRead = readFollowerSets(bits, *sets); setsRead != DecodeResult::kOk) {
    return setsRead;
  }
  const unsigned lengthMask = 0x7Fu >> (factor - 1);
  enum { kPlain, kAfterDle, kMoreLength, kDistance } state = kPlain;
  unsigned code = 0;  // the byte after DLE: length in its low bits, distance above
  unsigned length = 0;
  unsigned last = 0;  // the byte the probabilistic layer made before
  while (out.size() < outSize) {
    unsigned byte = 0;
    unsigned followers = sets->count[last];
    unsigned literal = 1;
    if (followers > 0 && !bits.read(1, literal)) return DecodeResult::kTruncated;
    if (literal) {
      if (!bits.read(8, byte)) return DecodeResult::kTruncated;
    } else {
      unsigned index = 0;
      if (!bits.read(indexBits(followers), index)) return DecodeResult::kTruncated;
      if (index >= followers) return DecodeResult::kCorrupt;
      byte = sets->bytes[last][index];
    }
    last = byte;

    switch (state) {
      case kPlain:
        if (byte == kDle) {
          state = kAfterDle;
        } else {
          makeRoom(out, 1, outSize);
          out.push_back(static_cast<char>(byte));
        }
        break;
      case kAfterDle:
        if (byte == 0) {  // DLE 0 is a DLE byte itself
          makeRoom(out, 1, outSize);
          out.push_back(static_cast<char>(kDle));
          state = kPlain;
        } else {
          code = byte;
          length = byte & lengthMask;
          state = length == lengthMask ? kMoreLength : kDistance;
        }
        break;
      case kMoreLength:
        length += byte;
        state = kDistance;
        break;
      case kDistance: {
        std::size_t distance = (static_cast<std::size_t>(code >> (8 - factor)) << 8) + byte + 1;
        std::size_t count = std::min<std::size_t>(length + 3, outSize - out.size());
        makeRoom(out, count, outSize);
        copyBack(out, distance, count);
        state = kPlain;
        break;
      }
    }
  }
  return DecodeResult::kOk;
}

}  // namespace platform
