// Drives the RAR 2.9 decoder (LZ and PPMd blocks, filter records, the
// standard filters) over arbitrary bytes as two entries of one solid stream,
// as rar_stream_driver.h lays them out. Decoding must stop within each size,
// without a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/rar_stream_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::driveRarStream(data, size, 29);
  return 0;
}
