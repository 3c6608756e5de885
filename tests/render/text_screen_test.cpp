#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/clock.h"
#include "platform/video_bios.h"
#include "render/art_streams.h"
#include "render/text_screen_rig.h"
#include "support/temp_dir.h"

namespace {

using render_test::Rig;

TEST(TextScreen, InitReadsTheBiosAndAimsAtTheWholeScreen) {
  Rig rig;
  vorlan::initScreen(rig.engine);
  const auto& s = rig.engine.screen;
  EXPECT_EQ(s.attribute, 7);
  EXPECT_EQ(s.videoSegment, platform::kColourSegment);
  EXPECT_FALSE(s.monochrome);
  EXPECT_EQ(s.crtPort, platform::biosWord(*rig.machine, platform::kBdaCrtPort));
  EXPECT_EQ(s.winRight, 80);
  EXPECT_EQ(s.winBottom, 25);
  EXPECT_EQ(s.rowStride, 160);
  EXPECT_EQ(s.colourMap, (vorlan::AnsiColourMap{0, 4, 2, 6, 1, 5, 3, 7}));
}

TEST(TextScreen, SetWindowOnAPageAndCursorOffsets) {
  Rig rig;
  auto& s = rig.engine.screen;
  vorlan::setWindow(*rig.machine, s, 1, 5, 3, 60, 20);
  EXPECT_EQ(s.pageOffset, 4096);
  EXPECT_EQ(s.cursorCol, 5);
  EXPECT_EQ(s.cursorRow, 3);
  EXPECT_EQ(s.savedCol, 5);
  EXPECT_EQ(s.savedRow, 3);
  EXPECT_EQ(s.cellOffset, 4 * 2 + 2 * 160 + 4096);
  EXPECT_FALSE(rig.machine->video.cursorHidden);
  EXPECT_EQ(rig.machine->video.cursorStart, 12);
  EXPECT_EQ(rig.machine->video.cursorEnd, 13);
}

TEST(TextScreen, PartialWindowKeepsTheRowStrideOfTheLastFullScreenCall) {
  Rig rig;
  auto& s = rig.engine.screen;
  platform::setVideoMode(*rig.machine, 1);  // 40 columns
  vorlan::setWindow(*rig.machine, s, 0, 1, 1, 40, 25);
  EXPECT_EQ(s.rowStride, 160);
  vorlan::setWindow(*rig.machine, s, -1, -1, 0, 0, 0);
  EXPECT_EQ(s.rowStride, 80);
  EXPECT_EQ(s.winRight, 40);
}

TEST(TextScreen, Clamps) {
  struct Case {
    int col, row, wantCol, wantRow;
  } pageCases[] = {{0, 25, 1, 24}, {81, 0, 80, 1}, {40, 12, 40, 12}, {-5, 99, 1, 24}};
  for (const auto& c : pageCases) {
    std::int16_t col = static_cast<std::int16_t>(c.col), row = static_cast<std::int16_t>(c.row);
    vorlan::clampCursor(col, row);
    EXPECT_EQ(col, c.wantCol) << c.col << "," << c.row;
    EXPECT_EQ(row, c.wantRow) << c.col << "," << c.row;
  }
  vorlan::TextScreen s;
  s.winLeft = 30;
  s.winRight = 20;  // an empty window: the lower bound is applied last
  s.winTop = 10;
  s.winBottom = 5;
  std::int16_t col = 1, row = 1;
  vorlan::clampToWindow(s, col, row);
  EXPECT_EQ(col, 30);
  EXPECT_EQ(row, 10);
}

TEST(TextScreen, BlankLineIsCyanBlanksThenFiller) {
  for (int i = 0; i < 160; i += 2) {
    EXPECT_EQ(vorlan::blankLine[i], ' ');
    EXPECT_EQ(vorlan::blankLine[i + 1], 3);
  }
  for (int i = 160; i < 256; ++i) EXPECT_EQ(vorlan::blankLine[i], ' ');
  vorlan::ScrollbackBuffer buffer;
  vorlan::createScrollback(buffer, 60);
  EXPECT_EQ(buffer.capacity(), 60);
  EXPECT_EQ(buffer.line(60), vorlan::blankLine);
}

// The in-place scroll must do exactly what the BIOS scroll does.
TEST(TextScreen, ScrollsMatchTheBiosScroll) {
  std::mt19937 random(7);
  for (int rows : {25, 50}) {
    for (int trial = 0; trial < 40; ++trial) {
      auto a = vorlan_test::makeMachine();
      auto b = vorlan_test::makeMachine();
      if (rows == 50) {
        platform::setFiftyRows(*a);
        platform::setFiftyRows(*b);
      }
      for (std::size_t i = 0; i < platform::kColourTextSize; ++i)
        a->video.colourText[i] = b->video.colourText[i] = static_cast<std::uint8_t>(random());
      int r1 = static_cast<int>(random() % 60) - 5, r2 = static_cast<int>(random() % 60) - 5;
      int c1 = static_cast<int>(random() % 90) - 5, c2 = static_cast<int>(random() % 90) - 5;
      if (trial < 15) {  // whole rows, which move in one piece
        c1 = -static_cast<int>(trial % 2);
        c2 = 79 + static_cast<int>(trial % 3);
      }
      int lines = static_cast<int>(random() % 30);
      bool up = random() % 2;
      vorlan::TextScreen s;
      vorlan::biosScroll(*a, s, up, lines, 0x5A, r1, c1, r2, c2);
      if (up)
        platform::scrollUp(*b, lines, 0x5A, r1, c1, r2, c2);
      else
        platform::scrollDown(*b, lines, 0x5A, r1, c1, r2, c2);
      ASSERT_EQ(a->video.colourText, b->video.colourText)
          << rows << " rows, " << r1 << "," << c1 << " " << r2 << "," << c2 << " x" << lines;
    }
  }
}

TEST(TextScreen, ClearWindowOnAnotherPageUsesAttribute3) {
  Rig rig;
  auto& s = rig.engine.screen;
  vorlan::setWindow(*rig.machine, s, 1, 2, 2, 4, 3);
  s.attribute = 0x4F;
  platform::pokeText(*rig.machine, platform::kColourSegment, 4096 + 160 + 2, 'x');
  vorlan::clearWindow(*rig.machine, s);
  EXPECT_EQ(platform::peekText(*rig.machine, platform::kColourSegment, 4096 + 160 + 2), ' ');
  EXPECT_EQ(platform::peekText(*rig.machine, platform::kColourSegment, 4096 + 160 + 3), 3);
  // Outside the window, and on the displayed page, nothing changed.
  EXPECT_EQ(platform::peekText(*rig.machine, platform::kColourSegment, 4096 + 160 + 11), 7);
  EXPECT_EQ(rig.attr(2, 2), 7);
}

TEST(TextScreen, OffscreenSurfaceTakesCellsScrollsAndClears) {
  Rig rig;
  vorlan::OffscreenCells surface;
  surface.cells.resize(160 * 300);
  auto& tall = surface.cells;
  auto& s = rig.engine.screen;
  s.offscreen = &surface;
  vorlan::setWindow(*rig.machine, s, -1, 1, 1, 80, 300);
  rig.feed("\f\x1b[299;1Hlow\r\n\r\nX");
  EXPECT_EQ(tall[298 * 160 - 160], 'l');  // scrolled up one line from row 299
  EXPECT_EQ(tall[299 * 160], 'X');
  EXPECT_EQ(tall[299 * 160 + 1], 3);
  EXPECT_EQ(rig.text(1), "");  // the machine's screen was never touched
}

// The surface fills its rows in only when something reaches them; once all
// are filled in it holds what the machine's own screen holds after the same
// art, clears, scrolls and Avatar areas included. So does a surface with
// room below it to scroll into (a little, so that it runs out often).
TEST(TextScreen, OffscreenSurfaceEndsAsTheScreenDoes) {
  std::mt19937 random(25);
  for (int trial = 0; trial < 40; ++trial) {
    const std::string art = render_test::artStream(random, 60);
    for (int roomRows : {0, 7}) {
      Rig onScreen, offscreen;
      vorlan::OffscreenCells surface;
      // Whatever lies there is never seen.
      surface.cells.assign(160 * static_cast<std::size_t>(25 + roomRows), 0xEE);
      if (roomRows > 0) surface.rows = 25;
      offscreen.engine.screen.offscreen = &surface;
      for (Rig* rig : {&onScreen, &offscreen}) {
        vorlan::setWindow(*rig->machine, rig->engine.screen, -1, 1, 1, 80, 25);
        rig->feed(art);
      }
      ASSERT_LE(surface.rowsInUse, 25);
      vorlan::settleOffscreenCells(surface);
      ASSERT_EQ(surface.cells.size(), 160u * 25);
      const auto& memory = onScreen.machine->video.colourText;
      ASSERT_TRUE(std::equal(surface.cells.begin(), surface.cells.end(), memory.begin()))
          << roomRows << " rows of room: " << testing::PrintToString(art);
    }
  }
}

class FontFiles : public testing::Test {
 protected:
  void writeFile(const std::string& name, std::size_t size, std::uint8_t fill) {
    std::ofstream out(dir / name, std::ios::binary);
    out << std::string(size, static_cast<char>(fill));
  }
  vorlan_test::TempDir temp{"font"};
  const std::filesystem::path& dir = temp.path();
};

TEST_F(FontFiles, LoadsTheNumberedFileFromTheStartDirectory) {
  Rig rig;
  writeFile("vrl-fnt2.bin", 4096, 0xA5);
  rig.engine.settings.startDirectory = dir.string();
  vorlan::loadScreenFont(*rig.machine, rig.engine.settings, 2);
  EXPECT_EQ(rig.machine->video.font16[0], 0xA5);
  EXPECT_EQ(rig.machine->video.font16[4095], 0xA5);
}

TEST_F(FontFiles, MissingOrShortFileKeepsTheLoadedFontAndIsNotCreated) {
  Rig rig;
  writeFile("vrl-fnt3.bin", 100, 0x5A);
  auto before = rig.machine->video.font16;
  rig.engine.settings.startDirectory = dir.string();
  for (int n : {1, 3}) vorlan::loadScreenFont(*rig.machine, rig.engine.settings, n);
  EXPECT_EQ(rig.machine->video.font16, before);
  EXPECT_EQ(std::filesystem::file_size(dir / "vrl-fnt3.bin"), 100u);
}

vorlan::ScreenImage numberedImage() {
  vorlan::ScreenImage image{};
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      image[static_cast<std::size_t>(r * 160 + c * 2)] = static_cast<std::uint8_t>('A' + r);
      image[static_cast<std::size_t>(r * 160 + c * 2 + 1)] = static_cast<std::uint8_t>(c / 20 + 1);
    }
  return image;
}

TEST(Reveals, EachEndsWithThePictureUprightAndTakesTime) {
  const vorlan::ScreenImage image = numberedImage();
  vorlan::ScreenImage reversed{};
  for (int r = 0; r < 25; ++r)
    std::copy_n(image.begin() + r * 160, 160, reversed.begin() + (24 - r) * 160);

  struct Case {
    const char* name;
    void (*reveal)(platform::Machine&, const vorlan::ScreenImage&);
    const vorlan::ScreenImage& input;
  } cases[] = {{"bottom", vorlan::revealFromBottom, image},
               {"top", vorlan::revealFromTop, reversed},
               {"unsplit", vorlan::unsplitReveal, image}};
  for (const auto& c : cases) {
    auto m = vorlan_test::makeMachine();
    auto before = platform::retracePulses(*m);
    c.reveal(*m, c.input);
    vorlan::ScreenImage shown{};
    vorlan::savePage(*m, shown, 0);
    EXPECT_EQ(shown, image) << c.name;
    EXPECT_GE(platform::retracePulses(*m) - before, 25 * 11 * 25) << c.name;
  }
}

}  // namespace
