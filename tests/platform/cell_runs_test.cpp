// Runs of cells written into text memory: the short runs art is made of
// (and the longer ones) change their own cells and nothing around them, at
// every length and wherever the memory ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/video_bios.h"

namespace {

// Cells as writing them one at a time gives them.
std::vector<std::uint8_t> oneByOne(std::vector<std::uint8_t> cells, std::size_t at,
                                   std::string_view chars, std::uint8_t attr) {
  for (std::size_t i = 0; i < chars.size(); ++i) {
    cells[at + 2 * i] = static_cast<std::uint8_t>(chars[i]);
    cells[at + 2 * i + 1] = attr;
  }
  return cells;
}

TEST(CellRuns, RunsChangeTheirOwnCellsOnly) {
  const std::string text =
      std::string("\xdb\xb0\xb1\xb2 ab\xdc\xdf\xdd\xde") + "the art of shading!";
  for (std::size_t memory : {24u, 60u}) {
    for (std::size_t count = 1; count <= 26; ++count) {
      for (std::size_t at = 0; at + 2 * count <= memory; at += 2) {
        std::vector<std::uint8_t> cells(memory);
        for (std::size_t i = 0; i < memory; ++i) cells[i] = static_cast<std::uint8_t>(0x40 + i);
        // As little text to read as there is, and as much as there is.
        for (std::size_t textRoom : {count, text.size()}) {
          const std::string_view run = std::string_view(text).substr(0, count);
          std::vector<std::uint8_t> copied = cells, filled = cells;
          platform::copyRun(copied.data() + at, copied.data() + memory, run, textRoom, 0x1E);
          platform::fillRun(filled.data() + at, filled.data() + memory, count, 0xB1, 0x4F);
          SCOPED_TRACE(std::to_string(count) + " cells at " + std::to_string(at) + " of " +
                       std::to_string(memory));
          EXPECT_EQ(copied, oneByOne(cells, at, run, 0x1E));
          EXPECT_EQ(filled, oneByOne(cells, at, std::string(count, '\xb1'), 0x4F));
        }
      }
    }
  }
}

}  // namespace
