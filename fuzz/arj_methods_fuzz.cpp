// Drives ARJ's decoders over arbitrary bytes: the first byte picks the
// method (odd: method 4, even: methods 1 to 3), the next two the size to
// make (up to 1 MB), the rest is the packed stream. Decoding must end within
// the size, without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/archive/arj_methods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t outSize = (std::size_t{data[1]} << 12 | std::size_t{data[2]} << 4) + 1;
  platform::MsbBits in(std::span(data + 3, size - 3));
  std::string out;
  if (data[0] & 1) {
    platform::arjFastest(in, outSize, out);
  } else {
    platform::arjHuffman(in, outSize, out);
  }
  if (out.size() > outSize || out.capacity() > outSize + 32) std::abort();
  return 0;
}
