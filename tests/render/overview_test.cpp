// The 640x480 overview, checked on frame-buffer pixels.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video_bios.h"
#include "render/text_screen_rig.h"
#include "render/view_rig.h"
#include "support/test_machine.h"
#include "viewer/render/engine.h"
#include "viewer/render/views/overview_view.h"

namespace {

using platform::getPixel;

struct MiniRig {
  std::unique_ptr<platform::Machine> machine = vorlan_test::makeMachine();
  platform::Machine& m = *machine;
  vorlan::Engine e{m};

  // Monochrome: the text screen was set up in mode 7, where colours are ignored.
  explicit MiniRig(bool monochrome = false) {
    if (monochrome) platform::setVideoMode(m, 7);
    vorlan::initScreen(e);
    platform::setVideoMode(m, 0x12);
    feed("\x0C");
  }
  void feed(std::string_view bytes) {
    for (char c : bytes) vorlan::feedMiniByte(e, static_cast<std::uint8_t>(c));
  }
  // The 2x4 cell whose top-left pixel is (x, y), row by row: '#' for the
  // colour fg, '.' for bg, '?' for anything else.
  std::string cellAt(int x, int y, int fg, int bg) const {
    std::string s;
    for (int dy = 0; dy < 4; ++dy) {
      if (dy) s += '/';
      for (int dx = 0; dx < 2; ++dx) {
        int p = getPixel(m, x + dx, y + dy);
        s += p == fg ? '#' : p == bg ? '.' : '?';
      }
    }
    return s;
  }
  std::string cell(int col, int row, int fg, int bg) const {
    int x, y;
    vorlan::miniCellOrigin(col, row, x, y);
    return cellAt(x, y, fg, bg);
  }
  std::vector<std::uint8_t> pixels() const { return m.video.frameBuffer; }
};

TEST(MiniGlyphs, BlockAndLineCharactersResembleTheirShapes) {
  struct Case {
    int code;
    const char* picture;
  };
  const Case cases[] = {
      {32, "../../../.."},  {219, "##/##/##/##"},  {176, "#./##/../.."}, {177, "##/.#/#./##"},
      {178, "##/##/#./##"}, {220, "../../##/##"},  {223, "##/##/../.."}, {221, "#./#./#./#."},
      {186, "#./#./#./#."}, {222, ".#/.#/.#/.#"},  {205, "../../##/.."}, {197, "#./#./##/#."},
      {191, "../../#./#."}, {188, "#./#./#./.."},  {200, "#./#./##/.."}, {218, "../../##/#."},
      {'A', "../../#./##"}, {0x01, "../../#./##"}, {206, "../../#./##"}, {255, "../../#./##"},
  };
  MiniRig rig;
  rig.feed("\x1b[1;37;44m");  // white on blue
  for (const Case& c : cases) {
    rig.feed("\x1b[1;1H");
    rig.feed(std::string(1, static_cast<char>(c.code)));
    EXPECT_EQ(rig.cell(1, 1, 15, 1), c.picture) << c.code;
  }
}

TEST(MiniGeometry, StripsOfOneHundredTenRowsSideBySide) {
  MiniRig rig;
  rig.feed("\x1b[109;1H\xDB\x1b[110;1H\xDB\x1b[1;80H\xDB");
  // Row 109 at the bottom of the first strip, row 110 at the top of the second.
  EXPECT_EQ(rig.cellAt(2, 436, 3, 0), "##/##/##/##");
  EXPECT_EQ(rig.cellAt(166, 0, 3, 0), "##/##/##/##");
  EXPECT_EQ(rig.cellAt(160, 4, 3, 0), "##/##/##/##");
  EXPECT_EQ(getPixel(rig.m, 164, 4), 0);  // the gap between strips

  // The fourth strip is cut at the screen edge after column 73.
  MiniRig deep;
  deep.feed(std::string(329, '\n'));
  deep.feed("\x1b[72C\xDB\xDB");
  EXPECT_EQ(deep.e.mini.miniRow, 330);
  EXPECT_EQ(deep.cellAt(638, 0, 3, 0), "##/##/##/##");
}

TEST(MiniGeometry, LineFeedPastRow440RestartsButWrapsAndPositioningNever) {
  MiniRig rig;
  rig.feed("\x1b[44m\xDB");
  rig.feed(std::string(439, '\n'));
  EXPECT_EQ(rig.e.mini.miniRow, 440);
  EXPECT_EQ(rig.cell(1, 1, 3, 1), "##/##/##/##");  // still there

  rig.feed("\n");  // the band slides away and the screen starts over
  EXPECT_EQ(rig.e.mini.miniRow, 1);
  EXPECT_EQ(rig.e.mini.miniCol, 1);
  EXPECT_EQ(rig.e.mini.miniAttribute, 3);
  EXPECT_EQ(rig.cell(2, 1, 3, 0), "../../../..");
  rig.feed("\xDB");
  EXPECT_EQ(rig.cell(1, 1, 3, 0), "##/##/##/##");  // cyan on black again
  EXPECT_EQ(getPixel(rig.m, 320, 463), 15);        // status band redrawn

  MiniRig wrap;
  wrap.feed("\xDB");
  wrap.feed(std::string(80 * 700, 'x'));
  EXPECT_EQ(wrap.e.mini.miniRow, 640);  // capped, never restarted
  EXPECT_EQ(wrap.cell(1, 1, 3, 0), "##/##/##/##");
  wrap.feed("\x1b[999;999H");
  EXPECT_EQ(wrap.e.mini.miniRow, 150);
  EXPECT_EQ(wrap.e.mini.miniCol, 80);
  wrap.feed("\x1b[0;0H");
  EXPECT_EQ(wrap.e.mini.miniRow, 1);
  EXPECT_EQ(wrap.e.mini.miniCol, 1);
}

TEST(MiniAttributes, BlinkShowsABrightBackground) {
  MiniRig rig;
  rig.feed("\x1b[5;31m \xDB");
  EXPECT_EQ(rig.e.mini.miniAttribute, 0x84);
  EXPECT_EQ(rig.cell(1, 1, 4, 8), "../../../..");
  EXPECT_EQ(rig.cell(2, 1, 4, 8), "##/##/##/##");
}

TEST(MiniSequences, EraseLineDoesNothingAndClearKeepsTheAttribute) {
  MiniRig rig;
  rig.feed("\x1b[44m\x1b[5;5HAB");
  auto before = rig.pixels();
  rig.feed("\x1b[K");
  EXPECT_EQ(rig.pixels(), before);
  rig.feed("C");
  EXPECT_EQ(rig.cell(7, 5, 3, 1), "../../#./##");  // drawn right after B

  rig.feed("\x1b[2J");
  EXPECT_EQ(rig.cell(5, 5, 3, 0), "../../../..");  // black, status redrawn
  EXPECT_EQ(getPixel(rig.m, 320, 454), 1);
  rig.feed(" ");
  EXPECT_EQ(rig.cell(1, 1, 3, 1), "../../../..");  // still on blue
}

TEST(MiniSequences, AvatarCodesAndSkippedMusic) {
  MiniRig rig;
  rig.feed(
      "\x19"
      "A\x03");  // ^Y A 3 is three marks, not a repeat
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(rig.cell(c, 1, 3, 0), "../../#./##") << c;
  EXPECT_EQ(rig.e.mini.miniCol, 4);

  rig.feed(
      "\x1b[MFT120 L4 C D E\x0E"
      "x");  // the music is skipped
  EXPECT_EQ(rig.e.mini.miniCol, 5);
  EXPECT_EQ(rig.m.speaker.played.size(), 0u);
  rig.feed("\x07");
  ASSERT_EQ(rig.m.speaker.played.size(), 1u);
  EXPECT_DOUBLE_EQ(rig.m.speaker.played[0].frequency, 3140);
}

// The overview reads ESC [ sequences by the text interpreter's rules: the
// same stream leaves both on the same attribute and column.
TEST(MiniSequences, AgreeWithTheWindowFormOnAttributeAndColumn) {
  struct Case {
    const char* name;
    std::string input;
    bool monochrome;
    int attribute;  // from attribute 3, after a form feed
    int col;
  };
  const Case cases[] = {
      {"reset", "\x1b[1;31;44m\x1b[m", false, 0x07, 1},
      {"reset with zero", "\x1b[44m\x1b[0m", false, 0x07, 1},
      {"empty parameter takes no slot", "\x1b[1;m", false, 0x0B, 1},
      {"leading empty parameters", "\x1b[;;;5m", false, 0x83, 1},
      {"reverse after colours", "\x1b[1;31;44m\x1b[7m", false, 0x49, 1},
      {"blink stays with a background", "\x1b[5m\x1b[42m", false, 0xA3, 1},
      {"eleventh parameter dropped", "\x1b[0;0;0;0;0;0;0;0;0;0;1m", false, 0x07, 1},
      {"unknown values ignored", "\x1b[2;3;4;6;8;99;38;48m", false, 0x03, 1},
      {"fifth digit is printed", "\x1b[12345H", false, 0x03, 3},
      {"fourth digit past 199 is printed", "\x1b[2000m", false, 0x03, 3},
      {"unknown final is printed", "\x1b[2q\x1b[32m", false, 0x02, 2},
      {"ESC ends music and starts a sequence", "\x1b[MFab\x1b[1m", false, 0x0B, 1},
      {"music needs F", "\x1b[M\x1b[35m", false, 0x05, 1},
      {"ESC inside a sequence", "\x1b[31\x1b[44m", false, 0x13, 1},
      {"sequence split by a form feed", "\x1b[1\f\x1b[36m", false, 0x03, 1},
      {"colours ignored when monochrome", "\x1b[31;44m", true, 0x03, 1},
      {"bright and reverse when monochrome", "\x1b[0;1;7m", true, 0x78, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniRig mini(c.monochrome);
    render_test::Rig text;
    if (c.monochrome) {
      platform::setVideoMode(*text.machine, 7);
      vorlan::initScreen(text.engine);
    }
    text.feed("\f");
    text.feed(c.input);
    mini.feed(c.input);
    EXPECT_EQ(text.attribute(), c.attribute);
    EXPECT_EQ(mini.e.mini.miniAttribute, c.attribute);
    EXPECT_EQ(text.col(), c.col);
    EXPECT_EQ(mini.e.mini.miniCol, c.col);
  }
}

TEST(MiniStatus, BandDividersAndADelayRedrawnInPlace) {
  MiniRig rig;
  const int band[] = {1, 1, 9, 9, 3, 3, 11, 11, 15, 15};  // y 454 .. 463
  for (int i = 0; i < 10; ++i) EXPECT_EQ(getPixel(rig.m, 320, 454 + i), band[i]) << i;
  for (int x : {99, 179, 330}) EXPECT_EQ(getPixel(rig.m, x, 475), 15) << x;

  // The figure is redrawn over itself: a shorter one leaves no trace of the
  // longer one.
  rig.e.settings.delay = 17;
  vorlan::miniStatus(rig.e);
  rig.e.settings.delay = 1;
  vorlan::miniStatus(rig.e);
  auto redrawn = rig.pixels();
  MiniRig fresh;
  EXPECT_EQ(redrawn, fresh.pixels());
}

TEST(MiniStatus, BandWipeLeavesTheStatusAreaBlack) {
  MiniRig rig;
  vorlan::bandWipe(rig.m);
  for (int y = 453; y < 480; ++y)
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(getPixel(rig.m, x, y), 0) << x << "," << y;
}

TEST(MiniEndPrompt, OneKeyDecidesAndTheBandEndsInPlace) {
  struct Case {
    char key;
    vorlan::ViewEnd end;
  };
  using vorlan::ViewEnd;
  for (Case c : {Case{'\r', ViewEnd::Next}, Case{' ', ViewEnd::Next}, Case{'\x1b', ViewEnd::Stop},
                 Case{'x', ViewEnd::Next}}) {
    MiniRig rig;
    platform::pushKey(rig.m, platform::keyFromChar(static_cast<std::uint8_t>(c.key)));
    EXPECT_EQ(vorlan::miniEndPrompt(rig.e, "ART.ANS"), c.end) << int(c.key);
    EXPECT_TRUE(platform::keyboardEmpty(rig.m));
    EXPECT_EQ(getPixel(rig.m, 320, 463), 15);
    EXPECT_EQ(getPixel(rig.m, 320, 454), 1);
    EXPECT_EQ(getPixel(rig.m, 320, 453), 0);
    // Below the band only the prompt text is left, white on black.
    for (int y = 464; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        int p = getPixel(rig.m, x, y);
        ASSERT_TRUE(p == 0 || p == 15) << x << "," << y;
      }
  }
}

TEST(MiniView, EachByteWaitsTheDelayOnlyWhileViewing) {
  view_test::TempDir dir;
  const auto path = (dir / "X.ANS").string();
  std::ofstream(path, std::ios::binary) << std::string(100, 'x');
  double seconds[2] = {};
  for (int active : {0, 1}) {
    MiniRig rig;
    rig.e.settings.delay = 5;
    rig.e.settings.viewingActive = static_cast<std::int16_t>(active);
    platform::SequentialFile file;
    std::string error;
    ASSERT_TRUE(file.open(rig.m.disk, path, error));
    double start = platform::machineSeconds(rig.m);
    // No one can answer the end prompt on a machine without a front end.
    EXPECT_THROW(vorlan::showMiniature(rig.e, file, "X.ANS"), platform::ProgramEnd);
    seconds[active] = platform::machineSeconds(rig.m) - start;
  }
  // 100 bytes, each waiting retraceDelay(4): 125 retrace pulses.
  EXPECT_NEAR(seconds[1] - seconds[0], 100 * 125 / platform::kRetracePulsesPerSecond, 0.002);
}

TEST(MiniView, TheOverviewModeViewsAFileAndReturnsToText) {
  struct Case {
    const char* name;
    const char* script;
    int delay;
  };
  for (Case c : {Case{"ART.ANS", "key +\nkey +\nwait 2\nsnap prompt\nkey Esc\n", 3}}) {
    SCOPED_TRACE(c.name);
    view_test::ViewSetup setup;
    setup.name = c.name;
    setup.art = "\x1b[1;33mHello\r\n\xDB\xDB\xDB\r\n";
    setup.script = c.script;
    setup.prepare = [](vorlan::Engine& e) { e.settings.viewMode = vorlan::ViewMode::Vga; };
    auto run = view_test::runView(setup);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.after.delay, c.delay);
    EXPECT_EQ(run.end, vorlan::ViewEnd::Stop);
    EXPECT_EQ(run.modeAfter, 3);
  }
}

}  // namespace
