// Drives the pictures' encoder, both ways, over lines made from arbitrary
// bytes: whatever the pixels, the stream must inflate to them exactly. The
// first four bytes choose the line's width, the cell's and how many lines;
// the rest is a tape the lines are read from in turn, over and over, so
// that the pixels repeat at the tape's length as well as within it.
#include <libdeflate.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/display/picture_deflate.h"

namespace {

bool roundTrips(const std::vector<std::uint8_t>& pixels, std::size_t width, std::size_t lines,
                int cellWidth, platform::PictureEffort effort) {
  std::vector<std::uint8_t> stream;
  platform::PictureDeflate deflate(
      width, cellWidth,
      [&](const std::uint8_t* bytes, std::size_t count) {
        stream.insert(stream.end(), bytes, bytes + count);
      },
      effort);
  for (std::size_t y = 0; y < lines; ++y) deflate.line(&pixels[y * width]);
  deflate.finish();

  // Each line comes back after its filter byte of 0.
  std::vector<std::uint8_t> expected;
  expected.reserve(lines * (width + 1));
  for (std::size_t y = 0; y < lines; ++y) {
    expected.push_back(0);
    expected.insert(expected.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y * width),
                    pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * width));
  }
  std::vector<std::uint8_t> back(expected.size());
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::size_t got = 0;
  const libdeflate_result result = libdeflate_zlib_decompress(
      inflater, stream.data(), stream.size(), back.data(), back.size(), &got);
  libdeflate_free_decompressor(inflater);
  return result == LIBDEFLATE_SUCCESS && got == expected.size() && back == expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::size_t width = 1 + ((data[0] | data[1] << 8) % 2048);
  const int cellWidth = 1 + data[2] % 9;
  // The tape read 1 to 64 times over: with the longest inputs, past the
  // window's 32 KB.
  const std::size_t lines = std::max<std::size_t>(1, (size - 4) * (1 + data[3] % 64) / width);
  const std::uint8_t* tape = data + 4;
  const std::size_t tapeSize = size - 4;
  std::vector<std::uint8_t> pixels(width * lines);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = tape[i % tapeSize];
  for (const auto effort : {platform::PictureEffort::quick, platform::PictureEffort::smallest})
    if (!roundTrips(pixels, width, lines, cellWidth, effort)) std::abort();
  return 0;
}
