// Drives explode over arbitrary bytes: the first byte gives the general
// purpose flags (window and number of trees), the next two the size to make
// (up to 1 MB), the rest is the imploded stream. Decoding must end within
// the size, without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/archive/pkzip_methods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t outSize = (std::size_t{data[1]} << 12 | std::size_t{data[2]} << 4) + 1;
  std::string out;
  platform::explode(std::span(data + 3, size - 3), data[0], outSize, out);
  if (out.size() > outSize || out.capacity() > outSize + 32) std::abort();
  return 0;
}
