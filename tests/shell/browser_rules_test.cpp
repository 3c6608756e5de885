// The browser's pure rules: highlight moves, delay steps, letter jumps, the
// input field and the help window's scrolling.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_machine.h"
#include "viewer/shell/browser.h"
#include "viewer/shell/browser_keys.h"
#include "viewer/shell/edit_field.h"
#include "viewer/shell/file_info.h"
#include "viewer/shell/help.h"
#include "viewer/shell/texts.h"
#include "viewer/shell/viewer_program.h"

namespace vorlan {
namespace {

namespace k = platform::key;

// A viewer over a list of `entryCount` rows, never drawn: the movement keys
// change only the browser's state.
struct Browsing {
  explicit Browsing(int entryCount) { v.files.entryCount = entryCount; }
  std::unique_ptr<platform::Machine> m = vorlan_test::makeMachine();
  std::unique_ptr<Viewer> owned = std::make_unique<Viewer>(*m);
  Viewer& v = *owned;
  BrowserState& b = v.browser;

  // A key through the browser's own dispatch, then the passes of the poll
  // for as long as an automatic movement runs. Returns the number of passes.
  int press(const KeyCode& key) {
    if (!key.empty()) handleKey(v, key);
    int passes = 0;
    while (b.autoMove != kMoveNone && passes < 5000) {
      ++passes;
      handleKey(v, automaticKey(b));
    }
    return passes;
  }
};

TEST(BrowserMoves, KeysOverListsOfEveryLength) {
  struct Case {
    const char* what;
    int entryCount;
    std::vector<KeyCode> keys;
    int selRow, topIndex;  // after the keys
  };
  const std::vector<Case> cases = {
      {"PgDn in a list of 7 moves four entries", 7, {k::PgDn}, 5, 0},
      {"a second PgDn stops on the last entry", 7, {k::PgDn, k::PgDn}, 5, 2},
      {"End runs to the last entry", 12, {k::End}, 5, 7},
      {"Home runs back to the first", 12, {k::End, k::Home}, 1, 0},
      {"PgUp from the end moves four entries up", 12, {k::End, k::PgUp}, 1, 7},
      {"Down stops at the last of a short list", 3, {k::Down, k::Down, k::Down}, 3, 0},
      {"Up at the top stays", 3, {k::Up}, 1, 0},
      {"Down scrolls the window past row 5",
       9,
       {k::Down, k::Down, k::Down, k::Down, k::Down},
       5,
       1},
      {"End in an empty list", 0, {k::End}, 0, 0},
      {"Up in an empty list recovers the first row", 0, {k::Down, k::Up}, 1, 0},
  };
  for (const auto& c : cases) {
    Browsing br(c.entryCount);
    for (const auto& key : c.keys) br.press(key);
    EXPECT_EQ(br.b.selRow, c.selRow) << c.what;
    EXPECT_EQ(br.b.topIndex, c.topIndex) << c.what;
    EXPECT_EQ(br.b.autoMove, kMoveNone) << c.what;
  }
}

TEST(BrowserMoves, TaggingStepsOneRowAndGoToStopsOnTarget) {
  Browsing tagged(10);
  tagged.b.autoMove = kMoveAfterTag;
  EXPECT_EQ(tagged.press(""), 1);
  EXPECT_EQ(highlightedRow(tagged.b), 2);

  Browsing goTo(10);
  goTo.b.autoMove = kMoveGoTo;
  goTo.b.autoMoveCount = 8;
  EXPECT_EQ(goTo.press(""), 7);  // one pass per row, no more
  EXPECT_EQ(highlightedRow(goTo.b), 8);
  EXPECT_EQ(goTo.b.autoMoveCount, 0);
}

TEST(BrowserMoves, LetterJumpRunsFromTheTop) {
  Browsing br(0);
  FileList& list = br.v.files;
  const char* names[] = {".\\", "..\\", "ART\\", "a.ans", "B.ASC", "ANOTHER.ANS"};
  for (const char* n : names) list.row(++list.entryCount).name = n;
  br.b.selRow = 3;
  br.b.topIndex = 1;
  EXPECT_EQ(br.press("A"), 2);  // ART\ is the first name with an A
  EXPECT_EQ(highlightedRow(br.b), 3);
  EXPECT_EQ(br.b.autoMoveCount, 0);

  list.row(1).name = "Z.ANS";  // a match on row 1 puts the highlight there at once
  br.b.selRow = 4;
  EXPECT_EQ(br.press("Z"), 0);
  EXPECT_EQ(highlightedRow(br.b), 1);

  br.b.selRow = 4;
  br.press("Q");  // no name: nothing changes
  EXPECT_EQ(highlightedRow(br.b), 4);
}

TEST(BrowserDelay, ArrowsAndF6StayWithinTheGauge) {
  ViewerSettings s;
  s.delay = 17;
  delayUp(s);
  EXPECT_EQ(s.delay, 17);
  s.delay = 1;
  delayDown(s);
  EXPECT_EQ(s.delay, 1);

  struct Case {
    int delay, step, delayAfter, stepAfter;
  };
  const Case cases[] = {
      {17, 1, 17, -1}, {16, 1, 17, -1}, {17, -1, 16, -1},
      {2, -1, 1, 1},   {1, -1, 1, 1},   {5, 1, 6, 1},
  };
  for (const auto& c : cases) {
    s.delay = static_cast<std::int16_t>(c.delay);
    s.delayStep = static_cast<std::int16_t>(c.step);
    delayStepF6(s);
    EXPECT_EQ(s.delay, c.delayAfter) << c.delay << " " << c.step;
    EXPECT_EQ(s.delayStep, c.stepAfter) << c.delay << " " << c.step;
  }
  EXPECT_EQ(gaugeText(1), " \xCD\xCE\xCF ");
  EXPECT_EQ(gaugeText(17).size(), 2u + 17u + 2u);
}

TEST(EditField, KeysOnAThreeCharacterField) {
  struct Case {
    const char* what;
    std::string initial;
    bool insert;
    std::vector<KeyCode> keys;
    std::string text;
    int pos;
    FieldOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"typing appends", "", false, {"a", "n", "s"}, "ans", 3, FieldOutcome::Editing},
      {"a full field takes no more",
       "",
       false,
       {"a", "n", "s", "i"},
       "ans",
       3,
       FieldOutcome::Editing},
      {"overwrite replaces after the cursor",
       "ans",
       false,
       {k::Home, "x"},
       "xns",
       1,
       FieldOutcome::Editing},
      {"insert pushes and cuts to the length",
       "ans",
       true,
       {k::Home, "x"},
       "xan",
       1,
       FieldOutcome::Editing},
      {"Delete at the end does nothing", "an", false, {k::Delete}, "an", 2, FieldOutcome::Editing},
      {"Delete removes after the cursor",
       "ans",
       false,
       {k::Home, k::Delete},
       "ns",
       0,
       FieldOutcome::Editing},
      {"Backspace at the end", "ans", false, {k::Backspace}, "an", 2, FieldOutcome::Editing},
      {"Backspace in the middle",
       "ans",
       false,
       {k::Left, k::Backspace},
       "as",
       1,
       FieldOutcome::Editing},
      {"Backspace at the start does nothing",
       "ans",
       false,
       {k::Home, k::Backspace},
       "ans",
       0,
       FieldOutcome::Editing},
      {"Left and Right stop at the ends",
       "a",
       false,
       {k::Left, k::Left, k::Right, k::Right},
       "a",
       1,
       FieldOutcome::Editing},
      {"control characters are not taken", "", false, {"\x01", "\t"}, "", 0, FieldOutcome::Editing},
      {"Escape empties", "ans", false, {k::Escape}, "", 0, FieldOutcome::Cancelled},
      {"Enter gives the text", "gi", false, {"f", k::Enter}, "gif", 3, FieldOutcome::Entered},
  };
  for (const auto& c : cases) {
    FieldState f{c.initial, static_cast<int>(c.initial.size()), c.insert};
    FieldOutcome outcome = FieldOutcome::Editing;
    for (const auto& key : c.keys) outcome = fieldKey(f, key, 3);
    EXPECT_EQ(f.text, c.text) << c.what;
    EXPECT_EQ(f.pos, c.pos) << c.what;
    EXPECT_EQ(outcome, c.outcome) << c.what;
  }
}

TEST(Help, TextThenInformationLines) {
  std::array<std::string, 7> info = {"i1", "i2", "i3", "i4", "i5", "i6", "i7"};
  HelpView view = buildHelpView(info);
  EXPECT_EQ(view.helpLast, 48);
  EXPECT_EQ(helpCounter(view), " 1 / 49    ");
  EXPECT_EQ(view.helpLines[1].substr(0, 38), " VorlanView 3.0 Ansi/Avatar/Gif Viewer");
  EXPECT_EQ(view.helpLines[49].substr(0, 3), "i1 ");
  EXPECT_EQ(view.helpLines[55].substr(0, 3), "i7 ");
  for (int i = 1; i <= kHelpTableLines; ++i)
    EXPECT_EQ(view.helpLines[static_cast<std::size_t>(i)].size(), 78u) << i;
}

TEST(Help, ScrollKeys) {
  HelpView view = buildHelpView({});
  for (int i = 0; i < 60; ++i) helpKey(view, k::Down);
  EXPECT_EQ(view.helpTop, 48);
  EXPECT_EQ(helpKey(view, k::End), HelpAction::Redraw);
  EXPECT_EQ(view.helpTop, 52);
  EXPECT_EQ(helpCounter(view), " 53 / 49    ");
  helpKey(view, k::Down);
  EXPECT_EQ(view.helpTop, 48);
  view.helpTop = 5;
  helpKey(view, k::PgUp);
  EXPECT_EQ(view.helpTop, 0);
  helpKey(view, k::PgDn);
  EXPECT_EQ(view.helpTop, 8);
  helpKey(view, k::Home);
  EXPECT_EQ(view.helpTop, 0);
  for (const KeyCode& key : {KeyCode("a"), KeyCode("7"), k::Enter, k::F1, k::Space})
    EXPECT_EQ(helpKey(view, key), HelpAction::Ignore);
  EXPECT_EQ(view.helpTop, 0);
  EXPECT_EQ(helpKey(view, k::Escape), HelpAction::Close);
}

TEST(StartUp, ScrollbackSizing) {
  struct Case {
    std::int64_t freeBytes;
    int lines;
  };
  const Case cases[] = {
      {199 * 256, 1}, {199 * 256 + 255, 1},           {200 * 256, 50}, {400 * 1024, 1450}, {0, 1},
      {-5000, 1},     {std::int64_t{1} << 40, 32767},
  };
  for (const auto& c : cases) EXPECT_EQ(scrollbackCapacityFor(c.freeBytes), c.lines) << c.freeBytes;
}

TEST(Texts, NumbersAsShown) {
  EXPECT_EQ(numberText(50), " 50");
  EXPECT_EQ(numberText(0), " 0");
  EXPECT_EQ(numberText(-24), "-24");
}

TEST(BrowserClickMap, RowsAndLegends) {
  struct Case {
    bool left, right;
    int row, col;
    KeyCode key;
    int selRow;
    bool waitForRelease, redraw;
  };
  const Case cases[] = {
      {true, false, 18, 40, platform::key::Up, 0, false, false},    // above the list: Up
      {true, false, 24, 40, platform::key::Down, 0, false, false},  // below: Down
      {true, false, 21, 40, "", 3, false, true},                    // list row 22: select
      {false, true, 21, 40, "\r", 3, false, false},                 // right: select + Enter
      {false, true, 2, 40, "\r", 0, false, false},                  // right elsewhere: Enter
      {true, false, 13, 5, platform::key::F1, 0, true, false},      // F1 legend
      {true, false, 13, 18, platform::key::F2, 0, true, false},     // F2 legend
      {true, false, 13, 78, platform::key::F8, 0, true, false},     // F8 legend
      {true, false, 13, 10, "", 0, true, false},                    // between legends
      {true, false, 13, 4, "", 0, true, false},                     // F1's bracket
      {true, false, 13, 79, "", 0, true, false},                    // past F8
      {true, false, 5, 5, "", 0, false, true},                      // elsewhere
  };
  for (const auto& c : cases) {
    auto click = browserClickAction(c.left, c.right, c.row, c.col);
    EXPECT_EQ(click.key, c.key) << c.row << "," << c.col;
    EXPECT_EQ(click.selRow, c.selRow) << c.row << "," << c.col;
    EXPECT_EQ(click.waitForRelease, c.waitForRelease) << c.row << "," << c.col;
    EXPECT_EQ(click.redrawList, c.redraw) << c.row << "," << c.col;
  }
}

// The F9 window's heading: the name, and the counter once the text runs
// past the window, the name cut to make room for it.
TEST(FileInfo, HeadingShowsTheCounterWhenTheTextRunsPastTheWindow) {
  const std::string longName(30, 'N');
  EXPECT_EQ(fileInfoHeading("A.ANS", 0, kHelpVisibleLines), "A.ANS");
  EXPECT_EQ(fileInfoHeading(longName, 0, kHelpVisibleLines), std::string(26, 'N'));
  EXPECT_EQ(fileInfoHeading(longName, 4, 120), std::string(17, 'N') + "  5 / 120");
}

}  // namespace
}  // namespace vorlan
