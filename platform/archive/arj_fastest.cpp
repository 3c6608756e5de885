// ARJ method 4. Each step is a length, then for a match a distance, both
// coded the same way: a run of 1 bits (at most `most - least` of them, ended
// by a 0 unless it is that long) says how many bits follow, from `least`
// up, and each 1 adds the next power of two to what they give. A length of
// 0 is a literal of 8 bits; a length n copies n + 2 bytes.
#include "platform/archive/arj_methods.h"
#include "platform/archive/capped_buffer.h"

namespace platform {
namespace {

unsigned readValue(MsbBits& in, int least, int most) {
  unsigned base = 0;
  int width = least;
  for (; width < most && in.read(1) != 0; ++width) base += 1u << width;
  return base + in.read(width);
}

}  // namespace

DecodeResult arjFastest(MsbBits& in, std::size_t outSize, std::string& out) {
  while (out.size() < outSize) {
    unsigned length = readValue(in, 0, 7);
    if (length == 0) {
      unsigned literal = in.read(8);
      makeRoom(out, 1, outSize);
      out.push_back(static_cast<char>(literal));
    } else {
      std::size_t distance = readValue(in, 9, 13) + std::size_t{1};
      if (distance > out.size()) {
        return in.overrun() ? DecodeResult::kTruncated : DecodeResult::kCorrupt;
      }
      std::size_t copy = std::min<std::size_t>(length + 2, outSize - out.size());
      makeRoom(out, copy, outSize);
      copyBack(out, distance, copy);
    }
    if (in.overrun()) return DecodeResult::kTruncated;
  }
  return DecodeResult::kOk;
}

}  // namespace platform
