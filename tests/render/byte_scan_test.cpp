// The byte scan the reader of art skips runs with finds the first byte of
// interest wherever it lies, whatever lies after it, and stops at the end it
// is given.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "viewer/render/reading/byte_scan.h"

namespace {

TEST(ByteScan, FindsTheFirstByteOfInterestAnywhere) {
  auto controlByte = [](std::uint8_t b) { return b < 0x20; };
  // Bytes next to the edge of the set, and ones far from it.
  const std::uint8_t stops[] = {0x00, 0x0D, 0x19, 0x1A, 0x1F, 0x20, 0x7F, 0x80, 0x9F, 0xA0, 0xFF};
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (std::uint8_t stop : stops) {
        // Art around the stop, and a control byte after it that must not win.
        std::string bytes(size, '\xdb');
        if (at < size) bytes[at] = static_cast<char>(stop);
        if (at + 1 < size) bytes[at + 1] = '\r';
        for (std::size_t from : {std::size_t{0}, at / 2}) {
          for (std::size_t end : {size, at}) {
            std::size_t control = from;
            while (control < end && !controlByte(static_cast<std::uint8_t>(bytes[control])))
              ++control;
            SCOPED_TRACE(std::to_string(stop) + " at " + std::to_string(at) + " of " +
                         std::to_string(size) + ", from " + std::to_string(from) + " to " +
                         std::to_string(end));
            EXPECT_EQ(vorlan::skipToControlByte(bytes, from, end), control);
          }
        }
      }
    }
  }
}

}  // namespace
