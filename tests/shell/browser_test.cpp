// The browser driven one key at a time on a fresh viewer over a temp
// directory, as the loop drives it.
#include "viewer/shell/browser.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "archive/archive_builders.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "support/sauce_fixture.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "viewer/shell/browser_keys.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

namespace fs = std::filesystem;
namespace k = platform::key;

// A front end no one sits at: it notes every message shown on the prompt
// row, and after `keyAt` seconds of machine time it presses Space. A wait
// for a key alone ends the run once no key is to come.
class WatchingFrontEnd : public platform::FrontEnd {
 public:
  bool realTime() const override { return false; }
  void pumpInput(platform::Machine& m) override {
    if (keyAt >= 0 && platform::machineSeconds(m) >= keyAt) {
      platform::pushKey(m, *platform::keyFromName("Space"));
      keyAt = -1;
    }
  }
  void waitForInput(platform::Machine& m, std::int64_t deadline) override {
    if (keyAt < 0 && deadline == platform::kNoDeadline) throw platform::ProgramEnd{0, true};
    platform::advanceVirtualClock(m, 1'000'000);
    pumpInput(m);
  }
  void present(platform::Machine& m) override {
    std::string row = vorlan_test::screenRow(m, kPromptRow);
    if (row.find_first_not_of(' ') != std::string::npos &&
        vorlan_test::cellAttr(m, kPromptRow, 40) != 0)
      promptRows.push_back(row);
  }
  double keyAt = -1;
  std::vector<std::string> promptRows;
};

// A front end that types its keys one at a time, keeping the screen as it
// stood at each key read: windows are gone again when their key returns.
class ScreenKeeper : public platform::FrontEnd {
 public:
  bool realTime() const override { return false; }
  void pumpInput(platform::Machine& m) override {
    if (keys.empty()) return;
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(vorlan_test::screenRow(m, r));
    screens.push_back(rows);
    platform::pushKey(m, *platform::keyFromName(keys.front()));
    keys.erase(keys.begin());
  }
  void waitForInput(platform::Machine&, std::int64_t) override {
    throw platform::ProgramEnd{0, true};
  }
  void present(platform::Machine&) override {}
  std::vector<std::string> keys;
  std::vector<std::vector<std::string>> screens;  // rows 1-25, index 0 is row 1
};

class BrowserFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = fs::current_path();
    fs::create_directories(root_ / "ANS");
    fs::create_directories(root_ / "ART");
    for (const char* name : {"A.ANS", "B.ASC", "C.GIF", "D.TXT", "ART/E.ANS"})
      std::ofstream(root_ / name) << "x";
    fs::current_path(root_);
    prepareViewer(v_);
    enterBrowser(v_);
    drawList(v_);
  }
  void TearDown() override {
    m_->frontEnd = nullptr;
    fs::current_path(oldCwd_);
  }

  // One key as the loop handles it, then the automatic movement it started,
  // with the screen work of each pass.
  void act(const KeyCode& key, const std::vector<std::string>& typed = {}) {
    for (const auto& name : typed) platform::pushKey(*m_, *platform::keyFromName(name));
    BrowserStep step = handleKey(v_, key);
    for (int passes = 0; passes < kMaxEntries + kListRows; ++passes) {
      if (step == BrowserStep::Quit) return;
      if (step == BrowserStep::Enter) enterBrowser(v_);
      drawList(v_);
      if (v_.browser.autoMove == kMoveNone) return;
      step = handleKey(v_, pollInput(v_).key);
    }
    FAIL() << "the automatic movement never ended";
  }
  void highlight(const std::string& name) {
    for (int i = 1; i <= v_.files.entryCount; ++i)
      if (v_.files.row(i).name == name) {
        v_.browser.topIndex = static_cast<std::int16_t>(std::max(0, i - 5));
        v_.browser.selRow = static_cast<std::int16_t>(i - v_.browser.topIndex);
        return;
      }
    FAIL() << name << " is not listed";
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int i = 1; i <= v_.files.entryCount; ++i) out.push_back(v_.files.row(i).name);
    return out;
  }
  // The displayed text of `width` cells from `at`.
  std::string textAt(TextPos at, std::size_t width) const {
    return vorlan_test::screenRow(*m_, at.row).substr(static_cast<std::size_t>(at.col - 1), width);
  }
  // The viewer's current directory (it may lie in a pack).
  fs::path cwd() const { return platform::currentDirectory(m_->disk); }
  // The screen row that shows the highlighted entry.
  int highlightedScreenRow() const { return kListTop - 1 + v_.browser.selRow; }
  std::string tags() const {
    std::string out;
    for (int i = 1; i <= v_.files.entryCount; ++i) out += v_.files.row(i).tagged ? '1' : '0';
    return out;
  }

  vorlan_test::TempDir temp_{"browser"};
  fs::path oldCwd_;
  const fs::path& root_ = temp_.path();
  std::unique_ptr<platform::Machine> m_ = vorlan_test::makeMachine();
  Viewer v_{*m_};
};

TEST_F(BrowserFixture, StartsOnTheSortedListWithTheFrameAndSettings) {
  EXPECT_EQ(names(), (std::vector<std::string>{".\\", "..\\", "ANS\\", "ART\\", "A.ANS", "B.ASC",
                                               "C.GIF", "D.TXT"}));
  EXPECT_EQ(v_.engine.settings.startDirectory, root_.string());
  EXPECT_EQ(v_.engine.settings.gifResolution, 3);
  EXPECT_EQ(v_.engine.settings.scrollbackCapacity, 1450);
  EXPECT_EQ(textAt({kListTop, kNameCol}, 3), ".\\ ");
  EXPECT_EQ(vorlan_test::cellAttr(*m_, kListTop, kNameCol), kHighlightAttr);
  EXPECT_EQ(textAt(kMarqueeAt, kMarqueeText.size()), kMarqueeText);
  EXPECT_EQ(textAt(kViewModeAt, 20), viewModeLabel(ViewMode::Lines25));
  EXPECT_EQ(textAt(kMaskAt, kMaskFieldWidth), "Default (all art)    ");
  EXPECT_EQ(textAt(kScrollbackAt, kScrollbackOff.size()), kScrollbackOff);
  EXPECT_EQ(vorlan_test::cellChar(*m_, kMoreBelowAt.row, kMoreBelowAt.col), 0x19);
}

TEST_F(BrowserFixture, HostNamesKeptForOpeningShownCutInCodePage437) {
  std::ofstream(root_ / "A-VERY-LONG-NAME-INDEED.ANS") << "x";
  std::ofstream(root_ / "BL\xC3\x85.ANS") << "x";  // an A with a ring, in UTF-8
  v_.browser.listState = ListState::Rescan;
  enterBrowser(v_);
  highlight("BL\xC3\x85.ANS");
  drawList(v_);
  EXPECT_EQ(textAt({highlightedScreenRow(), kNameCol}, 9), "BL\x8F.ANS  ");
  highlight("A-VERY-LONG-NAME-INDEED.ANS");
  drawList(v_);
  // Cut at the name area; its last column carries the more-below arrow.
  EXPECT_EQ(textAt({highlightedScreenRow(), kNameCol}, kNameWidth - 1), "A-VERY-LONG-NAM");
  EXPECT_EQ(textAt({highlightedScreenRow(), kDescriptionCol}, 14), "  ANSi Grafix ");
}

TEST_F(BrowserFixture, SpaceTagsFilesOnlyAndStepsDown) {
  highlight("ANS\\");
  act(k::Space);
  EXPECT_EQ(tags(), "00000000");
  EXPECT_EQ(highlightedRow(v_.browser), 3);
  highlight("A.ANS");
  act(k::Space);
  EXPECT_EQ(tags(), "00001000");
  EXPECT_EQ(v_.files.row(highlightedRow(v_.browser)).name, "B.ASC");
  // The tag mark of A.ANS, one row above the highlight.
  EXPECT_EQ(vorlan_test::cellChar(*m_, highlightedScreenRow() - 1, kTagCol), 0x91);
  highlight("A.ANS");
  act(k::Space);
  EXPECT_EQ(tags(), "00000000");
}

// A wheel click reaches the browser as an arrow key through its own poll.
TEST_F(BrowserFixture, TheWheelMovesTheHighlightAsTheArrowsDo) {
  ASSERT_NE(v_.engine.settings.mousePresent, 0);
  platform::mouseWheel(*m_, -6);  // towards the user
  for (int i = 0; i < 6; ++i) act(pollInput(v_).key);
  EXPECT_EQ(highlightedRow(v_.browser), 7);
  EXPECT_EQ(v_.browser.topIndex, 2);
  platform::mouseWheel(*m_, 2);
  for (int i = 0; i < 2; ++i) act(pollInput(v_).key);
  EXPECT_EQ(highlightedRow(v_.browser), 5);
}

TEST_F(BrowserFixture, EnterAndSpaceOnAnEmptyRowDoNothing) {
  fs::remove_all(root_ / "ANS");
  fs::remove_all(root_ / "ART");
  for (const char* name : {"B.ASC", "C.GIF", "D.TXT"}) fs::remove(root_ / name);
  v_.browser.listState = ListState::Rescan;
  enterBrowser(v_);
  ASSERT_EQ(v_.files.entryCount, 3);
  v_.browser.selRow = 5;  // as a click on an empty row leaves it
  act(k::Space);
  act(k::Enter);
  EXPECT_EQ(tags(), "000");
  EXPECT_EQ(cwd(), root_);
  EXPECT_EQ(v_.browser.selRow, 5);
}

TEST_F(BrowserFixture, TagByMaskSkipsDirectoriesAndF8Untags) {
  act(k::F7, {"a", "n", "s", "Enter"});
  EXPECT_EQ(tags(), "00001000");
  act(k::F7, {"Enter"});  // blank: every file
  EXPECT_EQ(tags(), "00001111");
  act(k::F8);
  EXPECT_EQ(tags(), "00000000");
}

TEST_F(BrowserFixture, MaskChangeRescansAndFindsTheHighlightedEntryAgain) {
  highlight("A.ANS");
  act(k::F2, {"a", "n", "s", "Enter"});
  EXPECT_EQ(v_.engine.settings.fileMask, "*.ans");
  EXPECT_EQ(names(), (std::vector<std::string>{".\\", "..\\", "ANS\\", "ART\\", "A.ANS"}));
  EXPECT_EQ(v_.files.row(highlightedRow(v_.browser)).name, "A.ANS");
  act(k::F2, {"Esc"});
  EXPECT_EQ(v_.engine.settings.fileMask, kDefaultMask);
  EXPECT_EQ(v_.files.entryCount, 8);
}

TEST_F(BrowserFixture, EntersADirectoryAndComesBack) {
  highlight("ART\\");
  act(k::Enter);
  EXPECT_EQ(cwd(), root_ / "ART");
  EXPECT_EQ(names(), (std::vector<std::string>{".\\", "..\\", "E.ANS"}));
  EXPECT_EQ(highlightedRow(v_.browser), 1);
  highlight("..\\");
  act(k::Enter);
  EXPECT_EQ(cwd(), root_);
  EXPECT_EQ(v_.files.entryCount, 8);
}

TEST_F(BrowserFixture, ADirectoryThatCannotBeEnteredShowsWhyAndStays) {
  WatchingFrontEnd watcher;
  m_->frontEnd = &watcher;
  fs::remove_all(root_ / "ART");  // removed after the list was read
  highlight("ART\\");
  act(k::Enter);
  EXPECT_EQ(cwd(), root_);
  EXPECT_EQ(v_.browser.listState, ListState::Listed);
  EXPECT_EQ(v_.files.row(highlightedRow(v_.browser)).name, "ART\\");
  ASSERT_FALSE(watcher.promptRows.empty());
  EXPECT_NE(watcher.promptRows.back().find("ART: No such file or directory"), std::string::npos);
  // The message goes again; the row is left blank.
  EXPECT_EQ(vorlan_test::screenRow(*m_, kPromptRow), std::string(80, ' '));
}

TEST_F(BrowserFixture, SettingsKeys) {
  ViewerSettings& s = v_.engine.settings;
  act(k::F3);
  EXPECT_EQ(s.viewMode, ViewMode::Lines50);
  act(k::F4);  // on: back to the one mode with scroll-back
  EXPECT_EQ(s.scrollbackFrames, s.scrollbackCapacity);
  EXPECT_EQ(s.viewMode, ViewMode::Lines25);
  EXPECT_EQ(textAt(kScrollbackAt, 12), " 1425 Frames");
  act(k::F3);
  act(k::F3);
  act(k::F4);  // off: the mode stays
  EXPECT_EQ(s.scrollbackFrames, 0);
  EXPECT_EQ(s.viewMode, ViewMode::Vga);
  act(k::F3);
  EXPECT_EQ(s.viewMode, ViewMode::Lines25);

  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    act(k::F5);
    seen.push_back(s.gifResolution);
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 5, 1, 2}));
  EXPECT_EQ(textAt(kGifResolutionAt, 20), v_.resolutions.slots[1]);
}

// F9 opens a window like the help's over the lower half with what the
// highlighted file's SAUCE record says, scrolls it, and Escape brings the
// browser back as it was.
TEST_F(BrowserFixture, F9ShowsTheSauceRecordOfTheHighlightedFile) {
  vorlan_test::SauceFixture f;
  f.title = "Sunset";
  f.author = "Pellik";
  f.group = "Vorlan";
  f.comments = {"first comment", "second comment"};
  temp_.write("A.ANS", "art" + vorlan_test::sauceBlock(f));
  v_.browser.listState = ListState::Rescan;
  enterBrowser(v_);
  highlight("A.ANS");
  drawList(v_);
  EXPECT_EQ(textAt({highlightedScreenRow(), kDescriptionCol}, 29), "  Sunset by Pellik / Vorlan  ");
  std::vector<std::string> before;
  for (int r = 1; r <= 25; ++r) before.push_back(vorlan_test::screenRow(*m_, r));

  ScreenKeeper keeper;
  m_->frontEnd = &keeper;
  keeper.keys = {"PgDn", "Esc"};
  act(k::F9);
  ASSERT_EQ(keeper.screens.size(), 2u);
  const auto& first = keeper.screens[0];
  EXPECT_NE(first[14].find("File Info"), std::string::npos);
  EXPECT_EQ(first[14].substr(29, 5), "A.ANS");
  // More lines than the window shows (the record's, then the letters it is
  // shown in): the help's counter says so.
  EXPECT_EQ(first[14].substr(29, 26), "A.ANS  1 / 16             ");
  EXPECT_EQ(first[16].substr(1, 23), " Title:          Sunset");
  EXPECT_EQ(first[17].substr(1, 23), " Author:         Pellik");
  // After PgDn the comment lines stand at the bottom of the text rows.
  const auto& paged = keeper.screens.back();
  EXPECT_EQ(paged[23].substr(1, 17), "   second comment");
  EXPECT_EQ(paged[14].substr(29, 26), "A.ANS  9 / 16             ");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(vorlan_test::screenRow(*m_, r), before[r - 1]) << r;

  // A file without a record says so; a directory opens nothing.
  highlight("B.ASC");
  keeper.keys = {"Esc"};
  act(k::F9);
  EXPECT_EQ(keeper.screens.back()[16].substr(1, kNoSauce.size()), kNoSauce);
  highlight("ART\\");
  std::size_t reads = keeper.screens.size();
  act(k::F9);
  EXPECT_EQ(keeper.screens.size(), reads);
}

// F9 names the form a piece is read as and its width, beside the record's
// fields or under the line that says there is none; text at the screen's
// width needs no such line. Only what is drawn is named: the record's width
// and height give way to the size drawn, and a piece its reader refuses
// says why, with no width.
TEST_F(BrowserFixture, F9NamesTheFormAndTheWidth) {
  std::string cells;
  for (int i = 0; i < 320; ++i) cells += "\xDB\x1E";
  // Named as text, known by its header.
  temp_.write("WIDE.ANS", std::string("XBIN\x1A\xA0\0\2\0\x10\0", 11) + cells);
  vorlan_test::SauceFixture f;
  f.title = "Wide";
  f.width = 132;
  temp_.write("W.ANS", "art" + vorlan_test::sauceBlock(f));
  f.width = 65535;
  temp_.write("HUGE.ANS", "art" + vorlan_test::sauceBlock(f));
  // BinaryText keeps its width in the file type (202 columns); its record's
  // width and height say 80 x 25, as many tools leave them.
  vorlan_test::SauceFixture binary;
  binary.dataType = 5;
  binary.fileType = 101;
  std::string rows;
  for (int i = 0; i < 202 * 3; ++i) rows += "\xDB\x1E";
  temp_.write("B.BIN", rows + vorlan_test::sauceBlock(binary));
  temp_.write("CUT.XB", std::string("XBIN\x1A\x3B\x33\2\0\x10\0ab", 13));
  v_.browser.listState = ListState::Rescan;
  enterBrowser(v_);
  ScreenKeeper keeper;
  m_->frontEnd = &keeper;
  auto trimmed = [](std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); };
  struct Case {
    const char* name;
    std::string above;
    const char* form;
    const char* size;  // the record's "Width x height:", when it has one
    const char* below = " Drawn in:       IBM VGA";
  } cases[] = {
      {"WIDE.ANS", std::string(kNoSauce), "XBin, 160 columns", nullptr},
      {"W.ANS", " Font:           not given", "ANSI, 132 columns", "132 x 25"},
      {"HUGE.ANS", " Font:           not given", "ANSI, 4096 columns", "4096 x 25"},
      {"B.BIN", " Font:           not given", "BinaryText, 202 columns", "202 x 3"},
      {"CUT.XB", std::string(kNoSauce), "XBin, refused:", nullptr,
       "                 the picture stops short after 1 of 26230 cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    highlight(c.name);
    // The window shows eight lines: the rest are paged to.
    keeper.keys = {"PgDn", "Esc"};
    keeper.screens.clear();
    act(k::F9);
    ASSERT_FALSE(keeper.screens.empty());
    std::vector<std::string> text;
    for (const auto& screen : keeper.screens)
      for (int r = 16; r <= 23; ++r) text.push_back(trimmed(screen[r].substr(1, 78)));
    const std::string line = std::string(" Form:           ") + c.form;
    auto at = std::find(text.begin(), text.end(), line);
    ASSERT_NE(at, text.end()) << line;
    ASSERT_NE(at, text.begin());
    EXPECT_EQ(*(at - 1), trimmed(c.above));
    EXPECT_EQ(*(at + 1), c.below);
    if (c.size) {
      EXPECT_NE(std::find(text.begin(), text.end(), std::string(" Width x height: ") + c.size),
                text.end())
          << c.size;
    }
  }
}

// An entry that cannot be read says why: F9 gives the reason rather than
// "no record", and viewing it (with scroll-back or without) shows the
// reason where the art would be, under the prompt.
TEST_F(BrowserFixture, AnEntryThatCannotBeReadSaysWhy) {
  temp_.write("BAD.LZH", archive_test::makeLha(1, {{"BROKEN.ANS", "art", false, true}}));
  v_.browser.listState = ListState::Rescan;
  enterBrowser(v_);
  highlight("BAD.LZH");
  act(k::Enter);
  highlight("BROKEN.ANS");
  ScreenKeeper keeper;
  m_->frontEnd = &keeper;
  keeper.keys = {"Esc"};
  act(k::F9);
  ASSERT_EQ(keeper.screens.size(), 1u);
  // The reason as the archive gives it: the entry, and what went wrong.
  const std::string& reason = keeper.screens[0][16];
  EXPECT_EQ(reason.substr(1, 12), " BROKEN.ANS ");
  EXPECT_NE(reason.find("CRC"), std::string::npos) << reason;
  for (std::int16_t frames : {std::int16_t(0), v_.engine.settings.scrollbackCapacity}) {
    SCOPED_TRACE(frames);
    v_.engine.settings.scrollbackFrames = frames;
    highlight("BROKEN.ANS");
    keeper.keys = {"Enter"};
    keeper.screens.clear();
    act(k::Enter);
    ASSERT_FALSE(keeper.screens.empty());
    const auto& shown = keeper.screens.front();
    EXPECT_EQ(shown[0].substr(35, 8), "-Paused-");
    EXPECT_EQ(shown[2].substr(0, 23), "BROKEN.ANS: BROKEN.ANS ");
    EXPECT_NE(shown[2].find("CRC"), std::string::npos) << shown[2];
  }
}

// Thousands of files are all listed: End runs the highlight to the last.
TEST_F(BrowserFixture, EndReachesTheLastOfThreeThousandFiles) {
  fs::create_directories(root_ / "BIG");
  for (int i = 1; i <= 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.ANS", i);
    std::ofstream(root_ / "BIG" / name) << "x";
  }
  v_.browser.listState = ListState::Rescan;
  enterBrowser(v_);
  highlight("BIG\\");
  act(k::Enter);
  ASSERT_EQ(v_.files.entryCount, 3002);
  act(k::End);
  EXPECT_EQ(highlightedRow(v_.browser), 3002);
  EXPECT_EQ(v_.browser.selRow, kListRows);
  EXPECT_EQ(textAt({kListBottom, kNameCol}, 9), "F3000.ANS");
  EXPECT_EQ(vorlan_test::cellAttr(*m_, kListBottom, kNameCol), kHighlightAttr);
  EXPECT_EQ(vorlan_test::cellChar(*m_, kMoreBelowAt.row, kMoreBelowAt.col), ' ');
}

// More entries than the list holds: a full list, and a notice where a
// folder's problems are shown.
TEST_F(BrowserFixture, AFolderBeyondTheListGivesANotice) {
  fs::create_directories(root_ / "HUGE");
  const int files = kMaxEntries + 5;
  for (int i = 1; i <= files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.ANS", i);
    std::ofstream(root_ / "HUGE" / name);
  }
  v_.browser.listState = ListState::Rescan;
  enterBrowser(v_);
  WatchingFrontEnd watcher;
  m_->frontEnd = &watcher;
  highlight("HUGE\\");
  act(k::Enter);
  EXPECT_EQ(v_.files.entryCount, kMaxEntries);
  EXPECT_EQ(v_.files.leftOut, 7);  // . and .. took two rows
  ASSERT_FALSE(watcher.promptRows.empty());
  EXPECT_NE(watcher.promptRows.back().find(tooManyEntriesText(kMaxEntries, 7)), std::string::npos);
}

TEST_F(BrowserFixture, IdleTimeIsCountedAcrossMidnight) {
  WatchingFrontEnd watcher;
  m_->frontEnd = &watcher;
  m_->clock.startSecondsOfDay = 86400.0 - platform::machineSeconds(*m_) - 100;
  watcher.keyAt = platform::machineSeconds(*m_) + 305;  // wakes the saver
  int marqueeBefore = v_.browser.marqueePos;
  PollResult polled = pollInput(v_);
  EXPECT_TRUE(polled.saverRan);
  EXPECT_TRUE(polled.key.empty());
  EXPECT_NE(v_.browser.marqueePos, marqueeBefore);
}

// A pack is a second kind of folder: the mask lets it through, Enter goes
// in, and ..\ at its root comes back out with the pack highlighted again.
TEST_F(BrowserFixture, APackIsEnteredAsAFolderAndLeftWithItHighlighted) {
  std::string pack = archive_test::makeZip({{"ART/LOGO.ANS", "logo", false, true},
                                            {"BL\x8F.ANS", "an A with a ring, as DOS wrote it"},
                                            {"README.TXT", "text", false, true}});
  temp_.write("PACK.ZIP", pack);
  act(k::F2, {"*", "Enter"});  // every file
  highlight("PACK.ZIP");
  drawList(v_);
  EXPECT_EQ(textAt({highlightedScreenRow(), kDescriptionCol}, 14), "  ZIP Art Pack");
  act(k::Space);
  act(k::F7, {"Enter"});
  EXPECT_EQ(tags(), "000011110");  // every file but the pack

  act(k::F8);
  highlight("PACK.ZIP");
  act(k::Enter);
  EXPECT_EQ(cwd(), root_ / "PACK.ZIP");
  EXPECT_EQ(names(),
            (std::vector<std::string>{".\\", "..\\", "ART\\", "BL\xC3\x85.ANS", "README.TXT"}));
  highlight("BL\xC3\x85.ANS");
  drawList(v_);
  EXPECT_EQ(textAt({highlightedScreenRow(), kNameCol}, 8), "BL\x8F.ANS ");
  highlight("ART\\");
  act(k::Enter);
  EXPECT_EQ(names(), (std::vector<std::string>{".\\", "..\\", "LOGO.ANS"}));
  highlight("..\\");
  act(k::Enter);
  EXPECT_EQ(cwd(), root_ / "PACK.ZIP");
  // The folder left is highlighted again, as a pack left is.
  EXPECT_EQ(v_.files.row(highlightedRow(v_.browser)).name, "ART\\");
  highlight("..\\");
  act(k::Enter);
  EXPECT_EQ(cwd(), root_);
  EXPECT_EQ(v_.files.row(highlightedRow(v_.browser)).name, "PACK.ZIP");
}

// Under a mask of packs the art inside a pack would stay hidden: going in
// brings the default mask back.
TEST_F(BrowserFixture, AMaskOfPacksIsLeftAtThePack) {
  temp_.write("PACK.ZIP", archive_test::makeZip({{"LOGO.ANS", "logo"}}));
  act(k::F2, {"z", "i", "p", "Enter"});
  EXPECT_EQ(names().back(), "PACK.ZIP");
  highlight("PACK.ZIP");
  act(k::Enter);
  EXPECT_EQ(v_.engine.settings.fileMask, kDefaultMask);
  EXPECT_EQ(names(), (std::vector<std::string>{".\\", "..\\", "LOGO.ANS"}));
}

TEST_F(BrowserFixture, WhatAPackLeavesOutIsShownWhenItIsListed) {
  WatchingFrontEnd watcher;
  m_->frontEnd = &watcher;
  std::string lha = archive_test::makeLha(0, {{"A.ANS", "aaaa"}, {"B.ANS", "bbbb"}});
  temp_.write("CUT.LZH", lha.substr(0, lha.size() - 10));
  temp_.write("NAMES.ZIP", archive_test::makeZip({{"../UP.ANS", "x"}, {"OK.ANS", "ok"}}));
  act(k::F2, {"*", "Enter"});
  struct Case {
    const char* pack;
    const char* message;
  } cases[] = {
      {"CUT.LZH", "the pack breaks off"},
      {"NAMES.ZIP", "1 entry left out for an unsafe name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack);
    highlight(c.pack);
    act(k::Enter);
    EXPECT_EQ(cwd(), root_ / c.pack);
    ASSERT_FALSE(watcher.promptRows.empty());
    EXPECT_NE(watcher.promptRows.back().find(c.message), std::string::npos)
        << watcher.promptRows.back();
    ASSERT_FALSE(platform::changeDirectory(m_->disk, root_.string()));
    v_.browser.listState = ListState::Rescan;
    enterBrowser(v_);
  }
}

// The note stays on the prompt row for a moment, less when a key waves it
// away, and comes once a run for each pack, whichever of its folders is
// listed.
TEST_F(BrowserFixture, APacksNoteIsShownOnceAndAKeyEndsIt) {
  WatchingFrontEnd watcher;
  m_->frontEnd = &watcher;
  temp_.write("NAMES.ZIP", archive_test::makeZip({{"../UP.ANS", "x"}, {"ART/OK.ANS", "ok"}}));
  act(k::F2, {"*", "Enter"});
  const auto noteShown = [&] {
    return std::count_if(watcher.promptRows.begin(), watcher.promptRows.end(),
                         [](const std::string& row) {
                           return row.find("left out for an unsafe name") != std::string::npos;
                         });
  };
  highlight("NAMES.ZIP");
  const double start = platform::machineSeconds(*m_);
  watcher.keyAt = start + 0.25;
  act(k::Enter);
  EXPECT_GT(noteShown(), 0);
  EXPECT_LT(platform::machineSeconds(*m_) - start, 1.0);  // the whole note lasts about 1.6
  EXPECT_TRUE(platform::keyboardEmpty(*m_));              // the key only ended the note
  const auto shown = noteShown();
  highlight("ART\\");
  act(k::Enter);
  highlight("..\\");
  act(k::Enter);
  ASSERT_FALSE(platform::changeDirectory(m_->disk, root_.string()));
  v_.browser.listState = ListState::Rescan;
  enterBrowser(v_);
  highlight("NAMES.ZIP");
  act(k::Enter);
  EXPECT_EQ(cwd(), root_ / "NAMES.ZIP");
  EXPECT_EQ(noteShown(), shown);
}

TEST_F(BrowserFixture, APackThatCannotBeReadShowsWhyAndStays) {
  WatchingFrontEnd watcher;
  m_->frontEnd = &watcher;
  std::string good = archive_test::makeZip({{"A.ANS", "a"}});
  temp_.write("DAMAGED.ZIP", good.substr(0, 30) + std::string(100, 'x'));
  // A pack in the pack that would expand past what an entry may hold.
  std::string huge(platform::kEntryCap + 1, '\0');
  temp_.write("BOMB.ZIP", archive_test::makeZip({{"IN.ZIP", huge, false, true}}));
  huge = std::string();
  act(k::F2, {"z", "i", "p", "Enter"});
  struct Case {
    const char* folder;
    const char* pack;
    const char* message;
  } cases[] = {
      {"", "DAMAGED.ZIP", "DAMAGED.ZIP: the archive is damaged"},
      {"BOMB.ZIP", "IN.ZIP", "IN.ZIP: IN.ZIP is too large to open as an archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack);
    if (*c.folder) {
      highlight(c.folder);
      act(k::Enter);
    }
    fs::path before = cwd();
    highlight(c.pack);
    act(k::Enter);
    EXPECT_EQ(cwd(), before);
    EXPECT_EQ(v_.browser.listState, ListState::Listed);
    EXPECT_EQ(v_.files.row(highlightedRow(v_.browser)).name, c.pack);
    ASSERT_FALSE(watcher.promptRows.empty());
    EXPECT_NE(watcher.promptRows.back().find(c.message), std::string::npos)
        << watcher.promptRows.back();
  }
}

}  // namespace
}  // namespace vorlan
