// Pictures in a terminal and where terminal cells fall on the mouse
// driver's virtual screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/terminal/mouse_mapping.h"
#include "platform/display/terminal/picture_renderer.h"

namespace {

using namespace platform;

// A 640x480 picture: the top half DAC colour 1 (pure red), the bottom half
// colour 2 (pure blue).
Frame twoBandPicture() {
  Frame f;
  f.graphics = true;
  f.mode = 0x12;
  f.width = 640;
  f.height = 480;
  f.pixels.assign(640 * 480, 1);
  for (int i = 640 * 240; i < 640 * 480; ++i) f.pixels[i] = 2;
  f.dac[3] = 63;  // colour 1: red
  f.dac[8] = 63;  // colour 2: blue
  return f;
}

TEST(PictureRenderer, HalfBlocksAverageThePixelsTheyCover) {
  Frame f = twoBandPicture();
  auto rows = halfBlockRows(f, 4, 3, ColourDepth::TrueColour);
  ASSERT_EQ(rows.size(), 3u);
  const std::string red = "255;0;0", blue = "0;0;255";
  auto starts = [](const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
  };
  EXPECT_TRUE(starts(rows[0], "\x1b[38;2;" + red + ";48;2;" + red + "m\xe2\x96\x80\x1b["))
      << rows[0];
  // The middle row straddles the edge: its upper half red, its lower half blue.
  EXPECT_TRUE(starts(rows[1], "\x1b[38;2;" + red + ";48;2;" + blue + "m\xe2\x96\x80\x1b["))
      << rows[1];
  EXPECT_TRUE(starts(rows[2], "\x1b[38;2;" + blue + ";48;2;" + blue + "m\xe2\x96\x80\x1b["))
      << rows[2];
}

TEST(PictureRenderer, OnlyChangedRowsAreWrittenAgain) {
  Frame f = twoBandPicture();
  PictureRenderer p(ColourDepth::Colours256, PixelProtocol::None);
  std::string first, second, third;
  // 20x6 cells twice as tall as wide: the 4:3 picture takes 16 of the 20
  // columns, from the third on.
  p.draw(f, 20, 6, 0, 0, first);
  for (int row = 1; row <= 6; ++row)
    EXPECT_NE(first.find("\x1b[" + std::to_string(row) + ";3H"), std::string::npos) << row;
  p.draw(f, 20, 6, 0, 0, second);
  EXPECT_EQ(second, "") << "same picture, nothing written";
  for (int y = 400; y < 480; ++y)
    for (int x = 0; x < 640; ++x) f.pixels[y * 640 + x] = 1;
  p.draw(f, 20, 6, 0, 0, third);
  EXPECT_EQ(third.find("\x1b[1;3H"), std::string::npos);
  EXPECT_NE(third.find("\x1b[6;3H"), std::string::npos);
}

// A picture keeps the 4:3 shape of the monitor whatever the pane's shape:
// the largest such box of whole cells, centred.
TEST(PictureRenderer, PicturesKeepTheirShapeInAnyPane) {
  struct Case {
    int cols, rows, cellWidth, cellHeight;
    CellBox box;
  } cases[] = {
      {80, 25, 0, 0, {6, 0, 67, 25}},    // cells twice as tall as wide
      {80, 25, 10, 20, {6, 0, 67, 25}},  // the same, as the terminal says
      {200, 25, 0, 0, {66, 0, 67, 25}},  // a wide pane: bars left and right
      {40, 50, 0, 0, {0, 17, 40, 15}},   // a tall one: bars above and below
      {80, 24, 8, 8, {24, 0, 32, 24}},   // square cells
      {1, 1, 0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    const CellBox got = fitPictureCells(c.cols, c.rows, c.cellWidth, c.cellHeight);
    EXPECT_EQ(got.col, c.box.col);
    EXPECT_EQ(got.row, c.box.row);
    EXPECT_EQ(got.cols, c.box.cols);
    EXPECT_EQ(got.rows, c.box.rows);
  }
}

TEST(MouseMapping, CellsToVirtualCoordinates) {
  struct Case {
    int col, row, cols, rows, x, y;
  };
  const Case cases[] = {
      {0, 0, 80, 25, 0, 0},        {9, 21, 80, 25, 72, 168},    // 8 units a cell
      {79, 24, 80, 25, 632, 192},  {9, 21, 80, 50, 72, 84},     // 50 rows: 4 units a row
      {5, 3, 40, 25, 80, 24},                                   // 40 columns: 16 units a column
      {120, 40, 80, 25, 632, 192},                              // beyond the screen: its last cell
      {-3, -1, 80, 25, 0, 0},      {50, 12, 100, 30, 320, 80},  // a picture over the whole terminal
  };
  for (const auto& c : cases) {
    int x = -1, y = -1;
    mouseToVirtual(c.col, c.row, c.cols, c.rows, x, y);
    EXPECT_EQ(x, c.x) << c.col << "," << c.row << " of " << c.cols << "x" << c.rows;
    EXPECT_EQ(y, c.y) << c.col << "," << c.row << " of " << c.cols << "x" << c.rows;
  }
}

}  // namespace
