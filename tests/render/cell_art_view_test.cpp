// The viewer's roads for art read into cells: the scrolling views, the
// review and the overview, panning over a wide piece, the piece's own font
// and colours, and a broken file.
#include <array>
#include <cstdio>

#include <gtest/gtest.h>

#include "font512_piece.h"
#include "platform/font_sets.h"
#include "platform/frame.h"
#include "support/png_pixels.h"
#include "support/sauce_fixture.h"
#include "support/temp_dir.h"
#include "view_rig.h"
#include "viewer/console/console.h"
#include "viewer/render/letters/shown_cell_look.h"
#include "viewer/render/pictures/cell_art_picture.h"
#include "viewer/render/views/cell_art_view.h"
#include "viewer/render/views/overview_view.h"
#include "viewer/render/views/scrollback_review.h"
#include "viewer/render/views/view_frame.h"

namespace {

using view_test::runView;
using view_test::Snap;
using view_test::ViewSetup;

// A BinaryText piece 160 columns wide: each cell shows its row's letter
// ('A' for the first) and its column's tens ('0' for columns 1-10 ...) in
// turns, on a blue left half and a red right half.
std::string widePiece(int rows) {
  std::string bytes;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 160; ++c) {
      bytes += static_cast<char>(c % 2 == 0 ? 'A' + r % 26 : '0' + c / 10 % 10);
      bytes += static_cast<char>(c < 80 ? 0x1F : 0x4F);
    }
  return bytes;
}

// The screen once `art`, saved as `name`, is shown whole; empty when the
// view did not come back.
Snap shownPiece(const std::string& name, const std::string& art) {
  ViewSetup setup;
  setup.art = art;
  setup.artFile = setup.name = name;
  setup.script = "wait 1\nsnap shown\nkey Enter\n";
  auto run = runView(setup);
  return run.returned ? run.snap("shown") : Snap{};
}

ViewSetup wideSetup(int rows) {
  ViewSetup setup;
  setup.art = widePiece(rows);
  setup.artFile = setup.name = "WIDE.BIN";
  return setup;
}

// Scrolled as a text file, then ending on the pulsing prompt as every piece
// does, panned meanwhile by half a screen at a time; any other key answers
// the prompt.
TEST(CellArtView, ScrollsAndPansAWidePiece) {
  ViewSetup setup = wideSetup(30);
  setup.script =
      "wait 1\nsnap end\nkey Right\nwait 0.1\nsnap right\nkey Right\nkey Right\nwait 0.1\n"
      "snap last\nkey Left\nwait 0.1\nsnap back\nkey Esc\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  Snap end = run.snap("end");
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end.row(25).substr(0, 22), "  Space/CR - Next Ansi");
  EXPECT_EQ(end.row(25).substr(35, 8), "-Paused-");
  // The last 24 of the 30 rows: G to AD.
  EXPECT_EQ(end.row(1).substr(0, 4), "G0G0");
  EXPECT_EQ(end.row(24).substr(76, 4), "D7D7");
  EXPECT_EQ(end.attr(24, 80), 0x1F);
  Snap right = run.snap("right");
  EXPECT_EQ(right.row(24).substr(0, 4), "D4D4");
  EXPECT_EQ(right.attr(24, 41), 0x4F);
  Snap last = run.snap("last");  // never past the right edge
  EXPECT_EQ(last.row(24).substr(0, 4), "D8D8");
  EXPECT_EQ(last.row(24).substr(76, 4), "D5D5");
  EXPECT_EQ(run.snap("back").row(24).substr(0, 4), "D4D4");
  EXPECT_EQ(run.snap("back").row(25).substr(35, 8), "-Paused-");
  // No cursor follows a piece put on the screen row by row.
  for (const char* name : {"end", "right", "last"})
    EXPECT_NE(run.snap(name).header.find(",hidden"), std::string::npos) << name;
  EXPECT_EQ(run.end, vorlan::ViewEnd::Stop);
  EXPECT_EQ(run.textRowsAfter, 25);
}

// The review has every line at once: PgDn, End, Home, Right, then Enter.
TEST(CellArtView, ReviewMovesThroughThePiece) {
  ViewSetup setup = wideSetup(60);
  setup.prepare = [](vorlan::Engine& e) { e.settings.scrollbackFrames = 100; };
  setup.script =
      "snap top\nkey PgDn\nsnap page\nkey End\nsnap end\nkey Right\nsnap right\nkey Home\n"
      "snap home\nkey Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  struct Case {
    const char* snap;
    const char* start;  // of row 1
  } cases[] = {
      {"top", "A0A0"}, {"page", "Y0Y0"}, {"end", "K0K0"}, {"right", "K4K4"}, {"home", "A4A4"}};
  for (const Case& c : cases) {
    Snap s = run.snap(c.snap);
    ASSERT_TRUE(s.ok()) << c.snap;
    EXPECT_EQ(s.row(1).substr(0, 4), c.start) << c.snap;
    EXPECT_NE(s.header.find(",hidden"), std::string::npos) << c.snap;
  }
  vorlan::ReviewState r;
  r.topLine = 36;
  r.lineCount = 60;
  const std::string status = vorlan::reviewStatusText("WIDE.BIN", r);
  EXPECT_EQ(run.snap("end").row(25).substr(0, status.size()), status);
  EXPECT_EQ(run.end, vorlan::ViewEnd::Next);
}

// The piece is whole in memory: its review goes down to the last of more
// rows than a 16-bit count holds.
TEST(CellArtView, ReviewReachesTheLastRowOfAVeryTallPiece) {
  ViewSetup setup;
  const int rows = 40001;  // not a whole number of 160-column rows: 80 columns
  setup.art.reserve(static_cast<std::size_t>(rows) * 160);
  for (int r = 0; r < rows; ++r) {
    // Each row its number, then blanks.
    char number[8];
    std::snprintf(number, sizeof number, "%05d", r);
    const std::string row = std::string(number) + std::string(75, ' ');
    for (char ch : row) setup.art += std::string{ch, '\x07'};
  }
  setup.artFile = setup.name = "TALL.BIN";
  setup.prepare = [](vorlan::Engine& e) { e.settings.scrollbackFrames = 100; };
  setup.script = "key End\nsnap end\nkey Up\nsnap up\nkey Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  Snap end = run.snap("end");
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end.text(24), "40000");
  vorlan::ReviewState r;
  r.topLine = rows - 24;
  r.lineCount = rows;
  EXPECT_EQ(end.text(25), vorlan::reviewStatusText("TALL.BIN", r).substr(0, end.text(25).size()));
  EXPECT_NE(end.text(25).find("( 39978 / 40001 )"), std::string::npos) << end.text(25);
  EXPECT_EQ(run.snap("up").text(24), "39999");
}

// The overview lays a wide piece out at its own width, scaled to the
// screen's.
TEST(CellArtView, OverviewFitsTheWholeWidth) {
  ViewSetup setup = wideSetup(2);
  setup.art[159 * 2] = ' ';
  setup.art[159 * 2 + 1] = 0x20;  // a green background
  setup.prepare = [](vorlan::Engine& e) { e.settings.viewMode = vorlan::ViewMode::Vga; };
  setup.script = "wait 5\nsnap overview\nkey Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  vorlan_test::PngPixels pixels =
      vorlan_test::readPng((run.dir->path() / "snaps" / "overview.png").string());
  ASSERT_EQ(pixels.width, 640);
  // Two rows of 160 columns fill the screen's width: each cell 4 x 8
  // pixels, the last one's green at the right edge, the red half's
  // second row below it.
  EXPECT_EQ(pixels.at(639, 0), (std::array<int, 3>{0, 170, 0}));
  EXPECT_EQ(pixels.at(636, 7), (std::array<int, 3>{0, 170, 0}));
  EXPECT_EQ(pixels.at(636, 8), (std::array<int, 3>{170, 0, 0}));
  EXPECT_EQ(pixels.at(0, 0), (std::array<int, 3>{0, 0, 170}));
  EXPECT_EQ(run.modeAfter, 3);
}

// A wide piece is laid out with the largest cells that hold every row in
// the screen; a taller one in more strips of smaller cells, no more than
// keep a cell a pixel wide.
TEST(CellArtView, AWideOverviewTakesAsFewStripsAsHoldThePiece) {
  const struct {
    int columns, rows;
    int strips, stripRows;
  } cases[] = {
      {160, 2, 1, 55},      // cells of 4 x 8
      {202, 60, 1, 69},     // 202 x 3.17 = 640
      {160, 100, 1, 100},   // as tall as the screen: cells of 2.2 x 4.4
      {120, 300, 3, 126},   // three strips hold it with the largest cells
      {202, 5000, 3, 212},  // the most strips, a pixel a column: the screen starts again
      {700, 10, 1, 240},    // wider than the screen's pixels: one strip
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    const vorlan::WideOverview w = vorlan::wideOverview(c.columns, c.rows);
    EXPECT_EQ(w.strips, c.strips);
    EXPECT_EQ(w.stripRows, c.stripRows);
    EXPECT_LE(w.strips * w.stripWidth, 640);
    EXPECT_LE(2 * c.columns * w.scale, w.stripWidth + 0.001);
  }
}

// Each cell waits the pace a character of text waits: the delay level's
// wait, or at level 1 a modem's line (2400 bits a second bring 240 cells a
// second), in the scrolling view and the overview alike. The keys are
// looked at after each row: the script's wait counts from the first.
TEST(CellArtView, CellsComeInAtThePaceTextDoes) {
  struct Case {
    const char* what;
    vorlan::ViewMode mode;
    int delay, bps;
    bool whole;  // the second row, a fifth of a second after the first (begun either way)
  } cases[] = {
      {"no pace", vorlan::ViewMode::Lines25, 1, 0, true},
      {"2400 bits a second", vorlan::ViewMode::Lines25, 1, 2400, false},
      {"level 17", vorlan::ViewMode::Lines25, 17, 0, false},
      {"level 17, no line", vorlan::ViewMode::Lines25, 17, 2400, false},
      {"overview at 2400 bits a second", vorlan::ViewMode::Vga, 1, 2400, false},
      {"overview at level 17", vorlan::ViewMode::Vga, 17, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewSetup setup;
    for (int cell = 0; cell < 3 * 80; ++cell) setup.art += "\xDB\x1F";
    setup.artFile = setup.name = "ROW.BIN";
    setup.prepare = [&](vorlan::Engine& e) {
      e.settings.viewMode = c.mode;
      e.settings.delay = static_cast<std::int16_t>(c.delay);
      e.settings.lineSpeed = c.bps;
    };
    setup.script = "wait 0.2\nsnap early\nwait 60\nkey Enter\n";
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    bool tenth = false, last = false;
    if (c.mode == vorlan::ViewMode::Vga) {
      const vorlan_test::PngPixels pixels =
          vorlan_test::readPng((run.dir->path() / "snaps" / "early.png").string());
      int x = 0, y = 0;
      vorlan::miniCellOrigin(10, 2, x, y);
      tenth = pixels.at(x, y) != (std::array<int, 3>{0, 0, 0});
      vorlan::miniCellOrigin(80, 2, x, y);
      last = pixels.at(x, y) != (std::array<int, 3>{0, 0, 0});
    } else {
      const Snap early = run.snap("early");
      ASSERT_TRUE(early.ok());
      tenth = early.ch(2, 10) == 0xDB;
      last = early.ch(2, 80) == 0xDB;
    }
    EXPECT_TRUE(tenth);
    EXPECT_EQ(last, c.whole);
  }
}

TEST(CellArtView, ABrokenPieceSaysWhy) {
  Snap s = shownPiece("BROKEN.XB", "XBIN\x1A\x50");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.text(1), " XBin: the header stops short.");
  EXPECT_EQ(s.row(25).substr(36, 6), "Paused");
}

// The piece's font and colours are loaded while it is shown, and the
// machine's come back afterwards.
TEST(CellArtView, OwnFontAndPaletteAreGivenBack) {
  platform::Machine m;
  platform::powerOn(m, {});
  const auto font16 = m.video.font16;
  const auto dac = m.video.dac;
  vorlan::CellArt art;
  art.font.assign(4096, '\x5A');
  art.palette.assign(48, 63);
  art.ice = true;
  {
    vorlan::ShownCellLook look(m, art);
    EXPECT_EQ(m.video.font16[100], 0x5A);
    EXPECT_EQ(m.video.dac[15 * 3], 63);
    EXPECT_EQ(m.video.dac[0], 63);
    EXPECT_FALSE(m.video.blinkEnabled);
  }
  EXPECT_EQ(m.video.font16, font16);
  EXPECT_EQ(m.video.dac, dac);
}

// A BinaryText piece whose record names a code page and 8 dots is shown in
// that font, 8 dots a letter; the viewer's own font and spacing come back.
TEST(CellArtView, ARecordsFontIsShownAndGivenBack) {
  vorlan_test::SauceFixture f;
  f.dataType = 5;
  f.fileType = 40;
  f.font = "IBM VGA 866";
  f.flags = 0x02;
  ViewSetup setup;
  setup.art = std::string("\x8f\x1f", 2) + vorlan_test::sauceBlock(f);
  setup.artFile = setup.name = "CYRIL.BIN";
  setup.script = "wait 1\nsnap shown\nkey Enter\n";
  platform::VideoState before;
  setup.prepare = [&](vorlan::Engine& e) { before = e.machine.video; };
  platform::VideoState after;
  setup.inspect = [&](vorlan::Engine& e) { after = e.machine.video; };
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  auto png = vorlan_test::readPng((*run.dir / "snaps" / "shown.png").string());
  EXPECT_EQ(png.width, 640);
  const platform::FontSet* cp866 = platform::findFontSet("866");
  ASSERT_NE(cp866, nullptr);
  const std::uint8_t* pe = platform::fontSetGlyphs(*cp866, 16) + 0x8F * 16;
  int differ = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool lit = (pe[y] >> (7 - x)) & 1;
      differ +=
          png.at(x, y) != (lit ? std::array<int, 3>{255, 255, 255} : std::array<int, 3>{0, 0, 170});
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(after.font16, before.font16);
  EXPECT_EQ(after.font8, before.font8);
  EXPECT_EQ(after.fontSet, before.fontSet);
  EXPECT_EQ(after.dots, 9);
}

// A piece with its own font is shown 8 dots a letter; D switches to 9 and
// back while it is drawn (the keys are looked at between rows), and the
// viewer's 9 come back after it.
TEST(CellArtView, DSwitchesTheLettersBetweenEightAndNineDots) {
  ViewSetup setup;
  // An XBin of 80 x 6 cells with a font of 16 lines.
  setup.art = std::string("XBIN\x1A\x50\0\x06\0\x10\x02", 11) + std::string(4096, '\x3C') +
              std::string(80 * 6 * 2, '\x1E');
  setup.artFile = setup.name = "OWN.XB";
  // A row a second: slow enough to see each key take effect.
  setup.prepare = [](vorlan::Engine& e) { e.settings.delay = 17; };
  setup.script =
      "wait 0.5\nsnap own\nkey d\nwait 1\nsnap nine\nkey D\nwait 1\nsnap eight\n"
      "wait 60\nkey Enter\n";
  int dotsAfter = 0;
  setup.inspect = [&](vorlan::Engine& e) { dotsAfter = e.machine.video.dots; };
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  const struct {
    const char* snap;
    int width;
  } cases[] = {{"own", 640}, {"nine", 720}, {"eight", 640}};
  for (const auto& c : cases)
    EXPECT_EQ(
        vorlan_test::readPng((*run.dir / "snaps" / (std::string(c.snap) + ".png")).string()).width,
        c.width)
        << c.snap;
  EXPECT_EQ(dotsAfter, 9);
}

// The piece looks as the render tool draws it, in the views and the review;
// the overview shows the same colours; afterwards the machine holds one font
// of 256 characters again.
TEST(CellArtView, APieceOf512CharactersLooksAsTheRenderToolDrawsIt) {
  vorlan::CellArt art;
  std::string error;
  ASSERT_TRUE(
      vorlan::readCellArt(vorlan::ArtForm::XBin, render_test::font512Piece(), 0, art, error))
      << error;
  vorlan_test::TempDir dir("font512");
  const std::string tool = (dir.path() / "tool.png").string();
  ASSERT_EQ(vorlan::writeCellArtPng(
                tool, art,
                vorlan::cellArtGlyphs(art, {}, vorlan::artLetters(std::nullopt, art.fontHeight))),
            "");
  // Its own font, 8 dots a letter.
  const vorlan_test::PngPixels drawn = vorlan_test::readPng(tool);
  ASSERT_EQ(drawn.width, 640);
  using Rgb = std::array<int, 3>;
  const Rgb black{0, 0, 0}, grey{170, 170, 170}, green{0, 170, 0}, brightBlue{85, 85, 255};
  // Upper left and lower right dots of the three cells: each in its font,
  // none with a bright foreground.
  const struct Dot {
    int x, y;
    Rgb rgb;
  } dots[] = {{1, 2, grey},      {6, 12, black},          {8 + 1, 2, black},
              {8 + 6, 12, grey}, {16 + 1, 2, brightBlue}, {16 + 6, 12, green}};
  for (const Dot& d : dots) EXPECT_EQ(drawn.at(d.x, d.y), d.rgb) << d.x << "," << d.y;

  struct Case {
    const char* name;
    vorlan::ViewMode mode;
    int frames;  // of scroll-back
  } cases[] = {{"25 lines", vorlan::ViewMode::Lines25, 0},
               {"review", vorlan::ViewMode::Lines25, 100},
               {"50 lines", vorlan::ViewMode::Lines50, 0},
               {"overview", vorlan::ViewMode::Vga, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewSetup setup;
    setup.art = render_test::font512Piece();
    setup.artFile = setup.name = "FONT512.XB";
    setup.prepare = [&](vorlan::Engine& e) {
      e.settings.viewMode = c.mode;
      e.settings.scrollbackFrames = static_cast<std::int16_t>(c.frames);
      if (c.mode == vorlan::ViewMode::Lines50) vorlan::setTextRows(e.machine, 50);
    };
    bool oneFontAfter = false;
    setup.inspect = [&](vorlan::Engine& e) {
      oneFontAfter = e.machine.video.charMapA == 0 && e.machine.video.charMapB == 0 &&
                     !platform::captureFrame(e.machine).font512;
    };
    setup.script = "wait 5\nsnap shown\nkey Enter\n";
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    EXPECT_TRUE(oneFontAfter);
    const vorlan_test::PngPixels shown =
        vorlan_test::readPng((run.dir->path() / "snaps" / "shown.png").string());
    ASSERT_GT(shown.width, 0);
    if (c.mode == vorlan::ViewMode::Vga) {
      // A mark of two by four dots a cell, its lower left dot in the
      // foreground: grey, grey and green on bright blue.
      const Rgb marks[] = {grey, grey, green};
      for (int col = 1; col <= 3; ++col) {
        int x = 0, y = 0;
        vorlan::miniCellOrigin(col, 1, x, y);
        EXPECT_EQ(shown.at(x, y + 3), marks[col - 1]) << col;
      }
      EXPECT_EQ(run.modeAfter, 3);
      continue;
    }
    if (c.mode == vorlan::ViewMode::Lines50) {
      // Both fonts are the viewer's own of 8 lines here: the second cell's
      // letter is grey, never white.
      ASSERT_EQ(shown.height, 400);
      int greyDots = 0, whiteDots = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) {
          greyDots += shown.at(x, y) == grey;
          whiteDots += shown.at(x, y) == Rgb{255, 255, 255};
        }
      EXPECT_GT(greyDots, 0);
      EXPECT_EQ(whiteDots, 0);
      continue;
    }
    // The piece's two rows, pixel for pixel.
    for (int y = 0; y < drawn.height; ++y)
      for (int x = 0; x < drawn.width; ++x)
        ASSERT_EQ(shown.at(x, y), drawn.at(x, y)) << x << "," << y;
  }
}

TEST(CellArtView, PanningStopsAtEitherEdge) {
  struct Case {
    int left, direction, width, expected;
  } cases[] = {{0, -1, 160, 0}, {0, 1, 160, 40}, {40, 1, 160, 80}, {80, 1, 160, 80},
               {0, 1, 80, 0},   {0, 1, 100, 20}, {20, -1, 100, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(vorlan::pannedColumn(c.left, c.direction, c.width), c.expected)
        << c.left << " " << c.direction << " " << c.width;
}

}  // namespace

namespace {

// ANSI wider than the screen takes the same road: drawn whole, then scrolled
// and panned. (A line as wide as the window would wrap before its CR LF.)
TEST(CellArtView, WideAnsiIsPanned) {
  std::string line;
  for (int c = 0; c < 150; ++c) line += static_cast<char>('A' + c / 40);
  vorlan_test::SauceFixture f;
  f.width = 160;
  ViewSetup setup;
  setup.art = line + "\r\n" + line + vorlan_test::sauceBlock(f);
  setup.script = "wait 1\nsnap end\nkey Right\nwait 0.1\nsnap right\nkey Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  Snap end = run.snap("end");
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end.text(2), std::string(40, 'A') + std::string(40, 'B'));
  EXPECT_EQ(end.text(3), "");
  EXPECT_EQ(run.snap("right").text(2), std::string(40, 'B') + std::string(40, 'C'));
}

}  // namespace

namespace {

// An XBin is shown at the width its header gives, narrower or wider than
// the screen, with no record to say it.
TEST(CellArtView, XBinKeepsItsOwnWidth) {
  for (int width : {4, 100}) {
    std::string art = "XBIN\x1A";
    art += static_cast<char>(width);
    art += static_cast<char>(width >> 8);
    art += std::string("\x02\x00\x10\x00", 4);  // 2 rows, 16-line font, no flags
    for (char letter : {'A', 'B'})
      for (int c = 0; c < width; ++c) art += std::string{letter, '\x07'};
    Snap end = shownPiece("PIECE.XB", art);
    ASSERT_TRUE(end.ok()) << width;
    const std::size_t shown = std::min(width, 80);
    EXPECT_EQ(end.text(1), std::string(shown, 'A')) << width;
    EXPECT_EQ(end.text(2), std::string(shown, 'B')) << width;
  }
}

}  // namespace
