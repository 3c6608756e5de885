// The picture kept row by row: what a change redraws, and that partial
// updates end exactly where a whole redraw would.
#include <gtest/gtest.h>

#include "platform/display/raster.h"
#include "platform/display/window/picture.h"
#include "platform/frame.h"
#include "platform/mouse_driver.h"
#include "platform/video_bios.h"
#include "support/test_machine.h"

namespace platform {
namespace {

std::vector<std::uint32_t> asPixels(const RgbImage& img) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(img.width) * img.height);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = (std::uint32_t{img.rgb[i * 3]} << 16) | (std::uint32_t{img.rgb[i * 3 + 1]} << 8) |
             img.rgb[i * 3 + 2];
  return out;
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m = vorlan_test::makeMachine();
    std::vector<std::uint8_t> font(4096);
    for (int i = 0; i < 4096; ++i) font[i] = static_cast<std::uint8_t>(i * 29 + 7);
    loadUserFont(*m, font);
    for (int i = 0; i < 80 * 25; ++i) {
      pokeText(*m, 0xB800, i * 2, static_cast<std::uint8_t>(i));
      pokeText(*m, 0xB800, i * 2 + 1, static_cast<std::uint8_t>(i % 0x7F));
    }
    setCursorShape(*m, 6, 7);
    setCursorPosition(*m, 0, 10, 10);
  }
  // The picture must always equal a whole rasterisation of the machine.
  void expectWhole(const Picture& p, bool charsOn = true, bool cursorOn = true) {
    RasterOptions o{charsOn, cursorOn, true};
    EXPECT_EQ(p.pixels(), asPixels(rasterize(captureFrame(*m), o)));
  }
  std::unique_ptr<Machine> m;
};

TEST_F(PictureTest, RedrawsOnlyTheRowsAChangeTouches) {
  Picture p;
  EXPECT_EQ(p.update(captureFrame(*m), true, true), (RowSpan{0, 400}));
  expectWhole(p);
  struct Step {
    const char* what;
    std::function<void(Machine&)> change;
    RowSpan expected;
  } steps[] = {
      {"nothing", [](Machine&) {}, {}},
      {"one cell on row 4", [](Machine& mm) { pokeText(mm, 0xB800, 160 * 3 + 8, 'x'); }, {48, 64}},
      {"cursor from row 11 to row 13",
       [](Machine& mm) { setCursorPosition(mm, 0, 12, 0); },
       {160, 208}},
      {"pointer shown on row 3",
       [](Machine& mm) {
         setHostMouse(mm, 40, 16, 0);
         MouseRegisters show{1, 0, 0, 0};
         int33(mm, show);
       },
       {32, 48}},
      {"pointer from row 3 to row 6", [](Machine& mm) { setHostMouse(mm, 40, 40, 0); }, {32, 96}},
      {"font load",
       [](Machine& mm) {
         std::vector<std::uint8_t> font(4096, 0x18);
         loadUserFont(mm, font);
       },
       {0, 400}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change(*m);
    EXPECT_EQ(p.update(captureFrame(*m), true, true), s.expected);
    expectWhole(p);
  }
}

// A hand moves the pointer a row at a time, so the row it leaves and the row
// it enters are redrawn together, often with a changed row beside them: the
// cells it passed must show their own colours again, on 25 rows and on 50.
TEST_F(PictureTest, APointerMovedRowByRowLeavesNoTrail) {
  MouseRegisters show{1, 0, 0, 0};
  int33(*m, show);
  for (bool fifty : {false, true}) {
    SCOPED_TRACE(fifty ? "50 rows" : "25 rows");
    if (fifty) setFiftyRows(*m);
    int rows = textRows(*m);
    Picture p;
    setHostMouse(*m, 200, 0, 0);
    p.update(captureFrame(*m), true, true);
    for (int row = 1; row < rows; ++row) {
      SCOPED_TRACE(row);
      setHostMouse(*m, 200 + row % 3 * 8, row * 200 / rows, 0);
      // Every other step a cell on the next row changes too.
      if (row % 2 && row + 1 < rows) pokeText(*m, 0xB800, (row + 1) * 160 + 2, 'a' + row % 26);
      p.update(captureFrame(*m), true, true);
      expectWhole(p);
    }
  }
}

TEST_F(PictureTest, BlinkPhaseRedrawsBlinkingRowsAndTheCursorRow) {
  pokeText(*m, 0xB800, 160 * 20 + 1, 0x8E);
  Picture p;
  p.update(captureFrame(*m), true, true);
  EXPECT_TRUE(p.blinks());
  EXPECT_TRUE(p.showsCursor());
  EXPECT_EQ(p.update(false, true), (RowSpan{320, 336}));  // row 21 only
  expectWhole(p, false, true);
  EXPECT_EQ(p.update(false, false), (RowSpan{160, 176}));  // the cursor's row 11
  expectWhole(p, false, false);
}

// With blinking off (the video BIOS's intensity setting) attribute bit 7
// brightens the background and nothing blinks; a mode set brings blinking
// back.
TEST_F(PictureTest, WithBlinkingOffBitSevenBrightensTheBackground) {
  loadUserFont(*m, std::vector<std::uint8_t>(4096, 0));  // every cell its background
  pokeText(*m, 0xB800, 160 * 20, ' ');
  pokeText(*m, 0xB800, 160 * 20 + 1, 0xC7);
  Picture p;
  p.update(captureFrame(*m), true, true);
  EXPECT_TRUE(p.blinks());
  auto backgroundOfRow21 = [&] { return p.pixels()[static_cast<std::size_t>(320 + 8) * 720 + 4]; };
  EXPECT_EQ(backgroundOfRow21(), 0xAA0000u);

  setBlinking(*m, false);
  EXPECT_EQ(p.update(captureFrame(*m), true, true), (RowSpan{0, 400}));
  EXPECT_FALSE(p.blinks());
  EXPECT_EQ(backgroundOfRow21(), 0xFF5555u);
  expectWhole(p);

  ASSERT_TRUE(setVideoMode(*m, 3));
  EXPECT_TRUE(captureFrame(*m).blink);
}

TEST_F(PictureTest, GraphicsRedrawsChangedPixelRows) {
  ASSERT_TRUE(setVideoMode(*m, 0x13));
  Picture p;
  EXPECT_EQ(p.update(captureFrame(*m), true, false), (RowSpan{0, 200}));
  putPixel(*m, 5, 77, 9);
  putPixel(*m, 6, 80, 9);
  EXPECT_EQ(p.update(captureFrame(*m), true, false), (RowSpan{77, 81}));
  expectWhole(p, true, false);
  setDacEntry(*m, 0, 63, 0, 0);  // the palette changes every pixel
  EXPECT_EQ(p.update(captureFrame(*m), true, false), (RowSpan{0, 200}));
  expectWhole(p, true, false);
  // The pointer's arrow, drawn over the rows it covers, and gone from the
  // rows it left; clipped at the edges.
  MouseRegisters show{1};
  int33(*m, show);
  struct Place {
    int x, y;
  } places[] = {{100, 50}, {104, 52}, {636, 196}, {0, 0}};
  for (Place at : places) {
    SCOPED_TRACE(at.x);
    setHostMouse(*m, at.x, at.y, 0);
    p.update(captureFrame(*m), true, false);
    expectWhole(p, true, false);
  }
}

TEST(ScaleRows, PartialUpdatesMatchAWholeScaling) {
  const int sw = 720, sh = 400;
  std::vector<std::uint32_t> source(sw * sh);
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<std::uint32_t>(i * 2654435761u);
  for (Rect to : {Rect{0, 0, 960, 720}, Rect{161, 3, 957, 717}, Rect{0, 0, 320, 240}}) {
    const int pitch = to.x + to.w + 7, height = to.y + to.h + 5;
    std::vector<std::uint32_t> whole(pitch * height, 0xDEAD), parts(pitch * height, 0xDEAD);
    EXPECT_EQ(scaleRows(source.data(), sw, sh, {0, sh}, whole.data(), pitch, to),
              (RowSpan{to.y, to.y + to.h}));
    for (int first = 0; first < sh; first += 37)
      scaleRows(source.data(), sw, sh, {first, std::min(first + 37, sh)}, parts.data(), pitch, to);
    EXPECT_EQ(parts, whole) << to.w << "x" << to.h;
    // Outside the rectangle nothing was touched.
    EXPECT_EQ(whole[0 + 0 * pitch] == 0xDEAD, to.x > 0 || to.y > 0);
    EXPECT_EQ(whole[pitch * height - 1], 0xDEADu);
    // Each pixel is the source pixel it falls on.
    int x = to.w - 1, y = to.h / 2;
    EXPECT_EQ(whole[(to.y + y) * pitch + to.x + x], source[(y * sh / to.h) * sw + x * sw / to.w]);
  }
}

}  // namespace
}  // namespace platform
