// Drives unshrink over arbitrary bytes: the first two give the size to make
// (up to 1 MB), the rest is the shrunk stream. Whatever it holds, decoding
// must end with a result, within the size, without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/archive/pkzip_methods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t outSize = (std::size_t{data[0]} << 12 | std::size_t{data[1]} << 4) + 1;
  std::string out;
  platform::unshrink(std::span(data + 2, size - 2), outSize, out);
  if (out.size() > outSize || out.capacity() > outSize + 32) std::abort();
  return 0;
}
