// Text frames written as 16-colour pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/builtin_font.h"
#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/font_sets.h"
#include "support/png_pixels.h"
#include "support/temp_dir.h"

namespace {

// Every character code, each in another attribute (bit 7 among them), on
// as many rows as that takes plus one.
platform::Frame everyCharacter(int cols, int charHeight, int mode, bool blink, int dots = 9) {
  platform::Frame f;
  f.dots = dots;
  f.mode = mode;
  f.cols = cols;
  f.rows = (256 + cols - 1) / cols + 1;
  f.charHeight = charHeight;
  f.blink = blink;
  if (charHeight == 8) {
    const auto& font = platform::builtinFont8x8();
    std::copy(font.begin(), font.end(), f.font.begin());
  } else if (charHeight == 14) {
    const std::uint8_t* font = platform::cp437FontSet().glyphs14;
    std::copy(font, font + 256 * 14, f.font.begin());
  } else {
    f.font = platform::builtinFont8x16();
  }
  f.cells.resize(static_cast<std::size_t>(f.cols) * f.rows * 2);
  for (std::size_t i = 0; i < f.cells.size() / 2; ++i) {
    f.cells[i * 2] = static_cast<std::uint8_t>(i);
    f.cells[i * 2 + 1] = static_cast<std::uint8_t>(i * 53 + 7);
  }
  return f;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TextPng, PixelForPixelTheRgbRasterisation) {
  struct Case {
    const char* name;
    int cols, charHeight, mode;
    bool blink;
    int dots = 9;
  } cases[] = {
      {"80 columns, blinking", 80, 16, 3, true},
      {"80 columns, bright backgrounds", 80, 16, 3, false},
      {"40 columns", 40, 16, 1, true},
      {"50 rows, 8x8 font", 80, 8, 3, true},
      {"monochrome", 80, 16, 7, true},
      {"8 dots a letter", 80, 16, 3, true, 8},
      {"40 columns of 8 dots", 40, 16, 1, true, 8},
      {"EGA letters, 14 lines", 80, 14, 3, true, 8},
      {"an odd number of columns: half a byte left over", 81, 16, 3, false},
      {"an odd number of 8-dot columns", 79, 16, 3, true, 8},
      {"one column", 1, 16, 3, true},
  };
  vorlan_test::TempDir dir("text-png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Frame frame = everyCharacter(c.cols, c.charHeight, c.mode, c.blink, c.dots);
    std::string path = (dir / "frame.png").string();
    ASSERT_EQ(platform::writeTextPng(path, frame), "");
    platform::RgbImage expected = platform::rasterize(frame);
    vorlan_test::PngPixels written = vorlan_test::readPng(path);
    EXPECT_EQ(written.width, expected.width);
    EXPECT_EQ(written.height, expected.height);
    EXPECT_TRUE(written.rgb == expected.rgb);
    // A 4-bit palette picture (IHDR: bit depth, then colour type 3) of 16 colours.
    std::string bytes = fileBytes(path);
    ASSERT_GT(bytes.size(), 45u);
    EXPECT_EQ(bytes[24], 4);
    EXPECT_EQ(bytes[25], 3);
    EXPECT_EQ(bytes.substr(37, 4), "PLTE");
    EXPECT_EQ(bytes.substr(33, 4), std::string("\0\0\0\x30", 4));  // 16 x RGB
  }
}

// A picture stretched to the monitor's 4:3: every line of the frame shows
// once or twice, in order, and none is left out.
TEST(TextPng, StretchedPictureRepeatsLinesInOrder) {
  platform::Frame frame = everyCharacter(80, 16, 3, true);
  frame.rows = 25;
  frame.cells.resize(80 * 25 * 2);
  vorlan_test::TempDir dir("text-png");
  std::string path = (dir / "frame.png").string();
  ASSERT_EQ(platform::writeTextPng(path, frame, 540), "");
  platform::RgbImage drawn = platform::rasterize(frame);
  vorlan_test::PngPixels written = vorlan_test::readPng(path);
  ASSERT_EQ(written.width, 720);
  ASSERT_EQ(written.height, 540);
  const std::size_t row = 720 * 3;
  int source = 0;
  for (int y = 0; y < 540; ++y) {
    auto line = [&](const std::vector<std::uint8_t>& rgb, int at) {
      return std::vector<std::uint8_t>(rgb.begin() + at * row, rgb.begin() + (at + 1) * row);
    };
    // Each picture line is the frame's line it stands for, the same as the
    // one before or the next.
    const int wanted = y * 400 / 540;
    EXPECT_TRUE(wanted == source || wanted == source + 1) << y;
    source = wanted;
    EXPECT_EQ(line(written.rgb, y), line(drawn.rgb, source)) << y;
  }
  EXPECT_EQ(source, 399);
}

// What both pictures draw, pinned: the 9th dot repeats the 8th only for the
// line-drawing codes, and bit 7 blinks or brightens the background.
TEST(TextPng, NinthDotAndBrightBackgrounds) {
  vorlan_test::TempDir dir("text-png");
  const auto& font = platform::builtinFont8x16();
  // A scan line of each glyph whose last dot is set.
  auto lineWithLastDot = [&](int ch) {
    for (int y = 0; y < 16; ++y)
      if (font[static_cast<std::size_t>(ch) * 16 + y] & 1) return y;
    return -1;
  };
  struct Case {
    int ch, attr;
    bool blink;
    std::array<int, 3> ninthDot;  // dot 9 on a scan line where dot 8 is set
  } cases[] = {
      {0xC4, 0x1E, true, {255, 255, 85}},  // a line: the 9th dot continues it
      {0xDB, 0x1E, true, {255, 255, 85}},  // the full block, in the same range
      {0x08, 0x1E, true, {0, 0, 170}},     // other codes leave it background
      {0x08, 0x9E, true, {0, 0, 170}},     // blinking: the dark background
      {0x08, 0x9E, false, {85, 85, 255}},  // iCE: bright blue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    int y = lineWithLastDot(c.ch);
    ASSERT_GE(y, 0);
    platform::Frame frame = everyCharacter(80, 16, 3, c.blink);
    frame.cells[0] = static_cast<std::uint8_t>(c.ch);
    frame.cells[1] = static_cast<std::uint8_t>(c.attr);
    std::string path = (dir / "cell.png").string();
    ASSERT_EQ(platform::writeTextPng(path, frame), "");
    vorlan_test::PngPixels written = vorlan_test::readPng(path);
    ASSERT_EQ(written.width, 720);
    EXPECT_EQ(written.at(8, y), c.ninthDot);
  }
}

TEST(TextPng, AFailedWriteIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Every write there fails: the picture must not be reported written, and
  // the device stays.
  std::string problem = platform::writeTextPng("/dev/full", everyCharacter(80, 16, 3, true));
  EXPECT_NE(problem.find("/dev/full: "), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
