// The character generator's two font blocks and the character map select:
// with the maps on different blocks attribute bit 3 picks the glyph (512
// characters) and no longer brightens the foreground; a mode set brings back
// one font of 256. A font may be loaded at any height the character height
// register takes, which sets the rows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display/raster.h"
#include "platform/frame.h"
#include "platform/video_bios.h"
#include "support/test_machine.h"

namespace {

// Block 0's glyphs fill the left half of a cell's dots, block 1's the right.
constexpr std::uint8_t kLeftDots = 0xF0;
constexpr std::uint8_t kRightDots = 0x0F;

// The colours of the first dots of text cell `col` on its middle line.
std::array<std::uint8_t, 8> cellDots(const platform::Frame& f, int col) {
  const int width = f.cols * platform::textCellWidth(f);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width * platform::textCellHeight(f)));
  platform::textRowColours(f, 0, true, row.data());
  std::array<std::uint8_t, 8> dots{};
  const std::size_t at = static_cast<std::size_t>(platform::textCellHeight(f) / 2 * width +
                                                  col * platform::textCellWidth(f));
  for (std::size_t x = 0; x < dots.size(); ++x) dots[x] = row[at + x];
  return dots;
}

std::array<std::uint8_t, 8> dotsOf(std::uint8_t bits, std::uint8_t fg, std::uint8_t bg) {
  std::array<std::uint8_t, 8> dots{};
  for (int x = 0; x < 8; ++x) dots[static_cast<std::size_t>(x)] = (bits >> (7 - x)) & 1 ? fg : bg;
  return dots;
}

TEST(FontBlocks, AttributeBitThreePicksTheSecondBlockAtEitherHeight) {
  for (const int rows : {25, 50}) {
    SCOPED_TRACE(rows);
    auto m = vorlan_test::makeMachine();
    if (rows == 50) platform::setFiftyRows(*m);
    m->video.font16.fill(kLeftDots);
    m->video.font8.fill(kLeftDots);
    platform::loadSecondFontBlock(*m, std::vector<std::uint8_t>(4096, kRightDots),
                                  std::vector<std::uint8_t>(2048, kRightDots));
    // Loaded, not yet selected: one font of 256, bit 3 a bright foreground.
    for (int col = 0; col < 2; ++col) {
      platform::pokeText(*m, platform::kColourSegment, static_cast<std::uint32_t>(col * 2), 'A');
      platform::pokeText(*m, platform::kColourSegment, static_cast<std::uint32_t>(col * 2 + 1),
                         col == 0 ? 0x17 : 0x1F);
    }
    platform::Frame f = platform::captureFrame(*m);
    EXPECT_FALSE(f.font512);
    EXPECT_EQ(cellDots(f, 1), dotsOf(kLeftDots, 15, 1));

    platform::selectCharacterMaps(*m, 1, 0);
    f = platform::captureFrame(*m);
    EXPECT_TRUE(f.font512);
    EXPECT_EQ(cellDots(f, 0), dotsOf(kLeftDots, 7, 1));
    EXPECT_EQ(cellDots(f, 1), dotsOf(kRightDots, 7, 1));

    platform::setVideoMode(*m, 3);
    EXPECT_FALSE(platform::captureFrame(*m).font512);
  }
}

// A font loaded at its own height sets the character height register and
// the rows 400 scan lines hold (no more than text memory holds at the
// lowest heights); every front end's raster draws it at that height, from
// either block; a mode set brings back 25 rows of 16.
TEST(FontBlocks, AFontOfItsOwnHeightSetsTheRows) {
  const struct {
    int lines, rows;
  } cases[] = {{1, 204}, {3, 133}, {8, 50}, {10, 40}, {14, 28}, {16, 25}, {32, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    auto m = vorlan_test::makeMachine();
    const auto glyphs = static_cast<std::size_t>(256 * c.lines);
    platform::loadFontOfHeight(*m, std::vector<std::uint8_t>(glyphs, kLeftDots), c.lines,
                               std::vector<std::uint8_t>(glyphs, kRightDots));
    platform::selectCharacterMaps(*m, 1, 0);
    EXPECT_EQ(platform::textRows(*m), c.rows);
    // The last row lies in text memory and is shown.
    const auto last = static_cast<std::uint32_t>((c.rows - 1) * 160);
    platform::pokeText(*m, platform::kColourSegment, last, 'Z');
    for (int col = 0; col < 2; ++col)
      platform::pokeText(*m, platform::kColourSegment, static_cast<std::uint32_t>(col * 2 + 1),
                         col == 0 ? 0x17 : 0x1F);
    const platform::Frame f = platform::captureFrame(*m);
    EXPECT_EQ(f.rows, c.rows);
    EXPECT_EQ(f.charHeight, c.lines);
    EXPECT_EQ(f.cells[last], 'Z');
    EXPECT_EQ(cellDots(f, 0), dotsOf(kLeftDots, 7, 1));
    EXPECT_EQ(cellDots(f, 1), dotsOf(kRightDots, 7, 1));
    const platform::RgbImage image = platform::rasterize(f);
    EXPECT_EQ(image.height, c.rows * c.lines);
    EXPECT_EQ(image.width, 720);

    platform::setVideoMode(*m, 3);
    EXPECT_EQ(platform::textRows(*m), 25);
    EXPECT_EQ(platform::captureFrame(*m).charHeight, 16);
  }
}

}  // namespace
