// Exact colours of 24-bit and 256-colour codes: what a drawn cell keeps
// beside its attribute, and how the cells keep them as the window scrolls
// and other writes come over them.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/raster.h"
#include "platform/exact_colour.h"
#include "platform/frame.h"
#include "platform/video_bios.h"
#include "render/text_screen_rig.h"
#include "viewer/console/console.h"

namespace {

using platform::exactColour;
using render_test::Rig;

// The exact colours of a cell of the rig's window (1-based).
platform::ExactColours exactOf(Rig& rig, int row, int col) {
  return vorlan::exactAt(*rig.machine, rig.engine.screen,
                         static_cast<std::int64_t>(row - 1) * 160 + (col - 1) * 2);
}

TEST(ExactColours, CellsKeepTheColoursTheirCodesGive) {
  struct Case {
    const char* name;
    std::string bytes;  // the cell at row 1, column 1 is the one looked at
    int attr;
    std::uint32_t fg, bg;
  } cases[] = {
      {"24-bit foreground", "\x1b[38;2;255;128;0mx", 0x06, exactColour(0xFF8000), 0},
      {"24-bit background", "\x1b[48;2;10;20;30mx", 0x07, 0, exactColour(0x0A141E)},
      {"one of the 256", "\x1b[38;5;196mx", 0x04, exactColour(0xFF0000), 0},
      {"one of the 256's grey", "\x1b[48;5;244mx", 0x77, 0, exactColour(0x808080)},
      {"one of the sixteen among the 256", "\x1b[38;5;9mx", 0x0C, 0, 0},
      {"a VGA colour given in 24 bits", "\x1b[38;2;170;0;0mx", 0x04, 0, 0},
      {"sub-parameters without a colour space", "\x1b[38:2:1:2:3mx", 0x00, exactColour(0x010203),
       0},
      {"sub-parameters with one", "\x1b[48:2::1:2:3mx", 0x07, 0, exactColour(0x010203)},
      {"PabloDraw's foreground", "\x1b[1;1;2;3tx", 0x00, exactColour(0x010203), 0},
      {"PabloDraw's background", "\x1b[0;250;0;0tx", 0x47, 0, exactColour(0xFA0000)},
      {"reverse swaps them", "\x1b[38;2;1;2;3;48;2;250;0;0m\x1b[7mx", 0x04, exactColour(0xFA0000),
       exactColour(0x010203)},
      {"one of the sixteen takes the place of one", "\x1b[38;2;1;2;3;48;2;250;0;0m\x1b[32mx", 0x42,
       0, exactColour(0xFA0000)},
      {"SGR 0 ends them", "\x1b[48;2;1;2;3m\x1b[0mx", 0x07, 0, 0},
      {"a form feed ends them", "\x1b[48;2;1;2;3m\fx", 0x03, 0, 0},
      {"a value past 255 gives no colour", "\x1b[38;2;256;0;0mx", 0x07, 0, 0},
      {"drawn over without one", "\x1b[48;2;1;2;3mx\x1b[H\x1b[0mx", 0x07, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.feed(c.bytes);
    EXPECT_EQ(rig.ch(1, 1), 'x');
    EXPECT_EQ(rig.attr(1, 1), c.attr);
    EXPECT_EQ(exactOf(rig, 1, 1), (platform::ExactColours{c.fg, c.bg}));
  }
}

TEST(ExactColours, BrightBackgroundsGiveTheNearestOfSixteen) {
  Rig rig;
  rig.feed("\x1b[48;2;255;32;32mx");
  EXPECT_EQ(rig.attr(1, 1), 0x47);  // dark red where bit 7 blinks
  EXPECT_EQ(exactOf(rig, 1, 1).bg, exactColour(0xFF2020));
  rig.feed("\x1b[?33h\x1b[48;2;255;32;32my");
  EXPECT_EQ(rig.attr(1, 2), 0xC7);
}

TEST(ExactColours, ErasesTakeThePensBackgroundAndScrollsMoveThem) {
  Rig rig;
  rig.feed("\x1b[48;2;1;2;3mab\x1b[K");
  EXPECT_EQ(exactOf(rig, 1, 80).bg, exactColour(0x010203));
  // Down to the bottom and one line past it: the rows move up with their
  // colours, and the new bottom row is blank in the pen.
  rig.feed("\x1b[0m\x1b[24;1H\x1b[38;5;202mz\n");
  EXPECT_EQ(rig.ch(23, 1), 'z');
  EXPECT_EQ(exactOf(rig, 23, 1).fg, exactColour(0xFF5F00));
  EXPECT_EQ(exactOf(rig, 24, 5), platform::ExactColours{});
  // What the viewer's own screens write over a cell is drawn in its
  // attribute alone.
  rig.feed("\x1b[H\x1b[38;5;202mq");
  vorlan::writeText(*rig.machine, "q", vorlan::TextPos{1, 1}, 0x0C, 0);
  EXPECT_EQ(exactOf(rig, 1, 1), platform::ExactColours{});
}

// What the monitor shows: the frame a front end draws carries the exact
// colours, and its picture draws them.
TEST(ExactColours, TheFrameAndItsPictureShowThem) {
  Rig rig;
  rig.feed("\x1b[48;2;1;2;3m \x1b[0m ");
  const platform::Frame f = platform::captureFrame(*rig.machine);
  ASSERT_EQ(f.exact.size(), 80u * 25u);
  EXPECT_EQ(f.exact[0].bg, exactColour(0x010203));
  EXPECT_EQ(f.exact[1], platform::ExactColours{});
  const platform::RgbImage picture = platform::rasterize(f);
  EXPECT_EQ(picture.rgb[2], 3);      // the first cell's background, exactly
  EXPECT_EQ(picture.rgb[9 * 3], 0);  // the second cell's, black
}

TEST(ExactColours, TheTwoHundredAndFiftySixAndTheirNearest) {
  EXPECT_EQ(platform::xtermColour(1), 0xAA0000u);
  EXPECT_EQ(platform::xtermColour(12), 0x5555FFu);
  EXPECT_EQ(platform::xtermColour(16), 0x000000u);
  EXPECT_EQ(platform::xtermColour(202), 0xFF5F00u);
  EXPECT_EQ(platform::xtermColour(255), 0xEEEEEEu);
  for (int n = 16; n < 256; ++n)
    EXPECT_EQ(platform::nearestXtermColour(platform::xtermColour(n)), n);
  EXPECT_EQ(platform::nearestXtermColour(0xFF5555), 203);
  EXPECT_EQ(platform::nearestVgaColour(0xFF8000), 6);
  EXPECT_EQ(platform::nearestVgaColour(0xFF8000, 8), 6);
}

}  // namespace
