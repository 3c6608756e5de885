// Viewing a file in the text modes, driven headless by key scripts.
#include <cstring>
#include <random>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/display/key_script.h"
#include "platform/frame.h"
#include "render/text_screen_rig.h"
#include "render/view_rig.h"
#include "viewer/console/console.h"
#include "viewer/console/wrap_text.h"

namespace {

using view_test::numberedLines;
using view_test::runView;
using view_test::Snap;
using view_test::ViewSetup;

const std::string kLegend =
    "  Space/CR - Next Ansi                                      Escape - File Menu";

// The prompt row while the word pulses: the legend with the dashes around
// the word in columns 37-42.
void expectPromptRow(const Snap& s, int row, bool legend) {
  EXPECT_EQ(s.ch(row, 36), '-');
  EXPECT_EQ(s.ch(row, 43), '-');
  EXPECT_EQ(s.attr(row, 36), 15);
  EXPECT_EQ(s.row(row).substr(36, 6), "Paused");
  if (legend) {
    EXPECT_EQ(s.text(row).substr(0, 22), kLegend.substr(0, 22));
    EXPECT_EQ(s.text(row).substr(59), kLegend.substr(59));
    EXPECT_EQ(s.attr(row, 3), 7);
  } else {
    EXPECT_EQ(s.text(row).substr(0, 35), std::string(35, ' '));
  }
}

TEST(StatusBar, IsEightyCharactersWithTheDelayAsAPercentage) {
  std::string bar = vorlan::statusBarText("ART.ANS", 1);
  std::string expected =
      " D r a v e l  V i e w  2.1 \xB3 ART.ANS \xB3 Delay: 0% \xB3 +/- Change Delay";
  expected.resize(80, ' ');
  EXPECT_EQ(bar, expected);
  struct Case {
    int delay;
    const char* shown;
  };
  for (Case c : {Case{1, "Delay: 0%"}, Case{2, "Delay: 6%"}, Case{9, "Delay: 50%"},
                 Case{16, "Delay: 93%"}, Case{17, "Delay: 100%"}}) {
    bar = vorlan::statusBarText("X", c.delay);
    EXPECT_EQ(bar.size(), 80u);
    EXPECT_NE(bar.find(c.shown), std::string::npos) << c.delay;
  }
  // A long name is cut with the bar, never spilling past the row.
  EXPECT_EQ(vorlan::statusBarText(std::string(200, 'N'), 5).size(), 80u);
}

// A terminal shows the status bar in the viewer's letters, whatever font a
// piece has loaded, until the screen's rows change.
TEST(StatusBar, ItsRowIsTheViewersOwnWords) {
  render_test::Rig rig;
  vorlan::writeStatusBar(rig.engine, "ART.ANS", 25);
  EXPECT_EQ(platform::captureFrame(*rig.machine).ownTextRows, std::uint64_t{1} << 24);
  vorlan::setTextRows(*rig.machine, 25);
  EXPECT_EQ(platform::captureFrame(*rig.machine).ownTextRows, 0u);
}

TEST(ViewFile, DrawsInCyanUnderTheStatusBarAndEndsAtThePrompt) {
  ViewSetup setup;
  setup.art = "Hi\r\nthere";  // the last line has no CR and still counts
  setup.script = "snap first\nwait 1\nsnap prompt\nkey Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  Snap first = run.snap("first");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.row(25), vorlan::statusBarText("ART.ANS", 1));
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(first.attr(25, c), 0x1B) << c;
  EXPECT_EQ(first.text(1), "Hi");
  EXPECT_EQ(first.attr(1, 1), 3);
  EXPECT_EQ(first.attr(24, 80), 3);  // the window was cleared in attribute 3

  Snap prompt = run.snap("prompt");
  EXPECT_EQ(prompt.text(2), "there");
  expectPromptRow(prompt, 25, true);
  EXPECT_EQ(run.end, vorlan::ViewEnd::Next);
  EXPECT_EQ(run.textRowsAfter, 25);

  // Once a key is pressed the word and dashes go; the legend stays.
  Snap final = run.snap("final");
  EXPECT_EQ(final.row(25).substr(35, 8), std::string(8, ' '));
  EXPECT_EQ(final.attr(25, 36), 15);
  EXPECT_EQ(final.text(25).substr(0, 22), kLegend.substr(0, 22));
}

TEST(EndPrompt, ThePausedWordPulsesThroughItsCycle) {
  // The attributes of P, a, u, s, e, d after each step of the cycle (hex),
  // and the first step of the next cycle.
  const char* steps[] = {"111111", "999999", "333333", "BBBBBB", "FFFFFF",  // fade in
                         "7FFFFF", "87FFFF", "887FFF", "8887FF", "88887F", "888887", "888888",
                         "788888", "F78888", "FF7888", "FFF788", "FFFF78", "FFFFF7", "FFFFFF",
                         "FFFFFF", "BBBBBB", "333333", "999999", "111111",  // fade out
                         "111111"};
  ViewSetup setup;
  // With an empty file every poll is the prompt's, one per step; each wait
  // lets exactly one step pass before the next snapshot.
  for (int i = 0; i < 25; ++i) setup.script += "snap s" + std::to_string(i) + "\nwait 0.001\n";
  setup.script += "key Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  for (int i = 0; i < 25; ++i) {
    Snap s = run.snap("s" + std::to_string(i));
    std::string attrs;
    for (int c = 37; c <= 42; ++c) attrs += "0123456789ABCDEF"[s.attr(25, c) & 15];
    EXPECT_EQ(attrs, steps[i]) << "step " << i + 1;
    EXPECT_EQ(s.row(25).substr(36, 6), "Paused");
  }
}

TEST(ViewFile, EmptyFilesAndTextAfterCtrlZ) {
  struct Case {
    const char* name;
    std::string art;
    std::vector<std::string> rows;  // expected rows 1.. of the art window
  };
  for (const Case& c : {Case{"empty", "", {""}},
                        Case{"starts with Ctrl-Z",
                             std::string("\x1A"
                                         "HIDDEN\r\n"),
                             {""}},
                        Case{"record after Ctrl-Z",
                             std::string("ABC\r\nDEF\x1A"
                                         "HIDDEN\r\nMORE\r\n"),
                             {"ABC", "DEF", ""}},
                        Case{"zero bytes dropped", std::string("A\0B\0\0C\r\n", 8), {"ABC", ""}}}) {
    SCOPED_TRACE(c.name);
    ViewSetup setup;
    setup.art = c.art;
    setup.script = "wait 1\nsnap prompt\nkey Space\n";
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    Snap s = run.snap("prompt");
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(s.text(static_cast<int>(i) + 1), c.rows[i]);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.row(r).find("HIDDEN"), std::string::npos);
    EXPECT_EQ(s.attr(24, 1), 3);
    expectPromptRow(s, 25, true);
  }
}

TEST(ViewFile, PlusAndMinusChangeTheDelayAndTheStatusBar) {
  ViewSetup setup;
  setup.art = numberedLines(6);
  setup.script = "key +\nkey +\nsnap up\nkey -\nwait 1\nkey Esc\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.snap("up").row(25), vorlan::statusBarText("ART.ANS", 3));
  EXPECT_EQ(run.after.delay, 2);
  EXPECT_EQ(run.end, vorlan::ViewEnd::Stop);

  // The delay stays within 1..17.
  setup.script = "key -\nkey -\nwait 1\nkey Enter\n";
  EXPECT_EQ(runView(setup).after.delay, 1);
  setup.prepare = [](vorlan::Engine& e) { e.settings.delay = 17; };
  setup.script = "key +\nsnap top\nwait 10\nkey Enter\n";
  run = runView(setup);
  EXPECT_EQ(run.after.delay, 17);
  EXPECT_NE(run.snap("top").row(25).find("Delay: 100%"), std::string::npos);
}

TEST(ViewFile, OneCharacterLinesOnlyLookForPauseAndStop) {
  ViewSetup setup;
  setup.art = "x\r\ny\r\nzz\r\n";
  setup.script = "key +\nkey +\nkey +\nwait 1\nsnap prompt\nkey Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.after.delay, 2);  // only the + after "zz" counted
  Snap s = run.snap("prompt");
  EXPECT_EQ(s.text(1), "x");
  EXPECT_EQ(s.text(2), "y");
  EXPECT_EQ(s.text(3), "zz");
}

TEST(ViewFile, SpacePausesAndRepeatedSpacesStepLineByLine) {
  ViewSetup setup;
  setup.art = numberedLines(5);
  setup.script = "key Space\nsnap p1\nkey Space\nsnap p2\nkey x\nwait 1\nsnap end\nkey Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  Snap p1 = run.snap("p1"), p2 = run.snap("p2"), end = run.snap("end");
  EXPECT_EQ(p1.text(1), "Line 01");
  EXPECT_EQ(p1.text(2), "");
  EXPECT_EQ(p2.text(2), "Line 02");
  EXPECT_EQ(p2.text(3), "");
  EXPECT_EQ(end.text(5), "Line 05");  // any other key resumed for good
  expectPromptRow(end, 25, true);
}

TEST(ViewFile, EscStopsDrawingAndThePromptDecidesWhatFollows) {
  struct Case {
    const char* answer;
    vorlan::ViewEnd end;
  };
  using vorlan::ViewEnd;
  for (Case c : {Case{"key Enter", ViewEnd::Next}, Case{"key Space", ViewEnd::Next},
                 Case{"key Esc", ViewEnd::Stop}, Case{"key x", ViewEnd::Next},
                 Case{"mouse left 5 5", ViewEnd::Next}}) {
    SCOPED_TRACE(c.answer);
    ViewSetup setup;
    setup.art = numberedLines(30);
    setup.script = std::string("key Esc\nwait 1\nsnap prompt\n") + c.answer + "\n";
    setup.prepare = [&](vorlan::Engine& e) { e.settings.mousePresent = 2; };
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.end, c.end);
    Snap s = run.snap("prompt");
    EXPECT_EQ(s.text(1), "Line 01");
    EXPECT_EQ(s.text(2), "");
    expectPromptRow(s, 25, true);
  }
}

TEST(ViewFile, FiftyLineViewUsesRowFiftyAndReturnsToTwentyFiveRows) {
  ViewSetup setup;
  setup.art = numberedLines(60);
  setup.prepare = [](vorlan::Engine& e) {
    vorlan::setTextRows(e.machine, 50);
    e.settings.viewMode = vorlan::ViewMode::Lines50;
  };
  setup.script = "snap first\nwait 2\nsnap prompt\nkey Enter\n";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  Snap first = run.snap("first");
  EXPECT_NE(first.header.find("rows=50"), std::string::npos);
  EXPECT_EQ(first.row(50), vorlan::statusBarText("ART.ANS", 1));
  Snap prompt = run.snap("prompt");
  EXPECT_EQ(prompt.text(48), "Line 60");  // the art scrolled inside rows 1-49
  EXPECT_EQ(prompt.text(49), "");
  expectPromptRow(prompt, 50, true);
  EXPECT_EQ(run.textRowsAfter, 25);
}

// The view sets its window itself, whatever window the screens before it
// left (here a small one on page 1): the art starts at the top left of the
// displayed page in every text mode.
TEST(ViewFile, TheViewSetsItsOwnWindow) {
  struct Case {
    vorlan::ViewMode mode;
    bool review;
    int statusRow;
  } cases[] = {{vorlan::ViewMode::Lines25, false, 25},
               {vorlan::ViewMode::Lines25, true, 25},
               {vorlan::ViewMode::Lines50, false, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(vorlan::viewModeLabel(c.mode)) + (c.review ? "review" : ""));
    ViewSetup setup;
    setup.art = "Hi\r\nthere";
    setup.prepare = [&](vorlan::Engine& e) {
      if (c.mode == vorlan::ViewMode::Lines50) vorlan::setTextRows(e.machine, 50);
      vorlan::setWindow(e.machine, e.screen, 1, 10, 10, 20, 12);
      e.settings.viewMode = c.mode;
      e.settings.scrollbackFrames = c.review ? 100 : 0;
    };
    setup.script = "wait 1\nsnap shown\nkey Enter\n";
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    Snap s = run.snap("shown");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.text(1), "Hi");
    EXPECT_EQ(s.text(2), "there");
    if (c.review)
      EXPECT_NE(s.row(25).find("ScrollBack"), std::string::npos) << s.row(25);
    else
      expectPromptRow(s, c.statusRow, true);
  }
}

// Only regular files are read: a pipe would keep the viewer waiting in its
// open for ever, and a device may never end. The reason stands where the
// art would be.
TEST(ViewFile, AFileThatCannotBeOpenedShowsThePromptOnRowOneAndWhy) {
  for (const char* name : {"missing.ans", "subdir", "PIPE.ANS", "/dev/zero"}) {
    SCOPED_TRACE(name);
    ViewSetup setup;
    setup.name = name;
    setup.script = "wait 1\nsnap prompt\nkey Esc\n";
    setup.prepare = [](vorlan::Engine&) {
      std::filesystem::create_directory("subdir");
      ASSERT_EQ(::mkfifo("PIPE.ANS", 0600), 0);
    };
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.end, vorlan::ViewEnd::Next);  // Esc at the prompt without legend stops nothing
    Snap s = run.snap("prompt");
    expectPromptRow(s, 1, false);
    EXPECT_EQ(s.row(25), vorlan::statusBarText(name, 1));
    EXPECT_EQ(s.text(2), "");
    EXPECT_EQ(s.text(3).substr(0, std::strlen(name) + 2), std::string(name) + ": ");
    EXPECT_GT(s.text(3).size(), std::strlen(name) + 2);
  }
}

TEST(ReadFailure, ReasonsAreCutAtBlanks) {
  struct Case {
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", 10, {"short"}},
      {"one two three", 7, {"one two", "three"}},
      {"one  two", 4, {"one", "two"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"", 4, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(vorlan::wrapText(c.text, c.width), c.lines) << c.text;
}

// Input that is no art at all must neither crash nor hang the view: it is
// drawn as characters and Esc stops it.
TEST(ViewFile, BinaryFilesStopOnEsc) {
  std::string binary(2 << 20, '\0');
  std::mt19937 random(7);
  // Without Ctrl-Z, which would end the file early.
  for (char& b : binary) {
    b = static_cast<char>(random());
    if (b == '\x1A') b = '\x1B';
  }
  struct Case {
    const char* name;
    std::string file;
    vorlan::ViewMode mode;
  };
  for (const Case& c : {Case{"binary", "ART.ANS", vorlan::ViewMode::Lines25},
                        Case{"binary", "ART.ANS", vorlan::ViewMode::Lines50}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(vorlan::viewModeLabel(c.mode)));
    ViewSetup setup;
    setup.name = c.file;
    setup.art = binary;
    setup.prepare = [&](vorlan::Engine& e) {
      e.settings.viewMode = c.mode;
      if (c.mode == vorlan::ViewMode::Lines50) vorlan::setTextRows(e.machine, 50);
    };
    setup.script = "wait 0.3\nkey Esc\nwait 1\nkey Esc\n";
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.end, vorlan::ViewEnd::Stop);
    EXPECT_EQ(run.textRowsAfter, 25);
  }
}

}  // namespace
