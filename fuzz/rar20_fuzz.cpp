// Drives the RAR 2.0 decoder (LZ and audio blocks) over arbitrary bytes as
// two entries of one solid stream, as rar_stream_driver.h lays them out.
// Decoding must stop within each size, without a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/rar_stream_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::driveRarStream(data, size, 20);
  return 0;
}
