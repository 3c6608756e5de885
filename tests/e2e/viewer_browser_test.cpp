// The viewer walked as a user walks it: headless, with key scripts, on the
// sample pack or a small pack made for the case.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "viewer_harness.h"

namespace {

using namespace viewer_e2e;
using namespace vorlan;

int gaugeMarks(const Snapshot& s) {
  int marks = 0;
  for (int c = kDelayGaugeAt.col; c <= 80; ++c) marks += s.ch(kDelayGaugeAt.row, c) == 0xCE;
  return marks;
}

TEST(ViewerBrowser, MovesThroughASevenEntryList) {
  TempDir tmp("moves");
  fs::path pack = makePack(tmp.path(), {"A.ANS", "B.ANS", "C.ANS", "D.ANS", "E.ANS"});
  // Keys that start a movement get a moment to finish it: keys typed while
  // the highlight runs are dropped, as they always were.
  ViewerRun run = runViewer(pack, R"(
snap start
key PgDn
wait 0.5
snap pgdn1
key PgDn
wait 0.5
snap pgdn2
key PgUp
wait 0.5
snap pgup
key Home
wait 0.5
snap home
key End
wait 0.5
snap end
key Up
snap up
key Down
snap down
key c
wait 0.5
snap letter
key Esc
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  struct Expect {
    const char* snap;
    const char* highlighted;
  };
  const Expect expected[] = {{"start", ".\\"},  {"pgdn1", "C.ANS"}, {"pgdn2", "E.ANS"},
                             {"pgup", "A.ANS"}, {"home", ".\\"},    {"end", "E.ANS"},
                             {"up", "D.ANS"},   {"down", "E.ANS"},  {"letter", "C.ANS"}};
  for (const auto& e : expected) {
    Snapshot s = run.snap(e.snap);
    ASSERT_TRUE(s.loaded) << e.snap;
    EXPECT_EQ(s.highlighted(), e.highlighted) << e.snap;
  }
  Snapshot start = run.snap("start");
  EXPECT_EQ(start.ch(kMoreBelowAt), 0x19);
  EXPECT_EQ(start.ch(kMoreAboveAt), ' ');
  Snapshot end = run.snap("end");
  EXPECT_EQ(end.ch(kMoreAboveAt), 0x18);
  EXPECT_EQ(end.listName(kListBottom), "E.ANS");
}

// The example of the README: a key sent while the highlight runs is lost; a
// script waits for the run to end.
TEST(ViewerBrowser, KeyDuringARunIsLostAndAWaitLetsItThrough) {
  TempDir tmp("run-keys");
  fs::path pack = makePack(tmp.path(), {"ADIR/", "ZDIR/"});
  ViewerRun run = runViewer(pack, R"(
key End
key Enter
wait 1
snap lost
key Home
wait 1
key End
wait 1
key Enter
wait 1
snap entered
key Esc
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  Snapshot lost = run.snap("lost");
  EXPECT_EQ(lost.highlighted(), "ZDIR\\");
  EXPECT_EQ(lost.listName(kListTop + 2), "ADIR\\");
  Snapshot entered = run.snap("entered");
  EXPECT_EQ(entered.listName(kListTop + 1), "..\\");
  EXPECT_EQ(entered.listName(kListTop + 2), "");
}

TEST(ViewerBrowser, TagsUntagsAndChangesTheMask) {
  TempDir tmp("tags");
  fs::path pack = copySample(tmp.path());
  ViewerRun run = runViewer(pack, R"(
key B
wait 0.5
key Space
wait 0.5
snap tagged
key F8
snap untagged
key F7
type avt
key Enter
snap bymask
key S
wait 0.5
key F2
type ans
key Enter
wait 2
snap mask
key F2
key Enter
wait 2
snap default
key Esc
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  Snapshot tagged = run.snap("tagged");
  // BLINK.ANS, tagged, stands just above the highlight that stepped on.
  const int blinkRow = kListBottom - 1;
  EXPECT_EQ(tagged.listName(blinkRow), "BLINK.ANS");
  EXPECT_TRUE(tagged.tagged(blinkRow));
  EXPECT_EQ(tagged.highlighted(), "COLOURS.GIF");
  EXPECT_FALSE(run.snap("untagged").tagged(blinkRow));

  Snapshot byMask = run.snap("bymask");
  for (int r = kListTop; r <= kListBottom; ++r)
    EXPECT_EQ(byMask.tagged(r), byMask.listName(r) == "REPEAT.AVT") << byMask.listName(r);

  // After the new scan the highlight runs back to the entry it was on.
  Snapshot mask = run.snap("mask");
  EXPECT_EQ(mask.trimmed(kMaskAt, kMaskFieldWidth), "*.ans");
  EXPECT_EQ(mask.highlighted(), "SCROLLER.ANS");
  EXPECT_EQ(mask.listName(kListBottom), "SCROLLER.ANS");
  EXPECT_EQ(mask.ch(kMoreBelowAt), 0x19);  // VORLAN.ANS and WIDE.ANS below
  Snapshot def = run.snap("default");
  EXPECT_EQ(def.trimmed(kMaskAt, kMaskFieldWidth), "Default (all art)");
  EXPECT_EQ(def.highlighted(), "SCROLLER.ANS");
}

TEST(ViewerBrowser, SettingsDelayGaugeAndLabels) {
  TempDir tmp("settings");
  fs::path pack = copySample(tmp.path());
  ViewerRun run = runViewer(pack, R"(
snap s0
key Right x20
snap right
key Left x20
snap left
key F6 x16
snap f6top
key F6
snap f6back
key F3
snap f3
key F3
snap f3b
key F4
snap f4on
key F4
snap f4off
key F5
snap f5
key F5 x4
snap f5wrap
key Esc
)",
                            "--machine freemem=1048576");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(gaugeMarks(run.snap("s0")), 1);
  EXPECT_EQ(gaugeMarks(run.snap("right")), 17);
  EXPECT_EQ(gaugeMarks(run.snap("left")), 1);
  EXPECT_EQ(gaugeMarks(run.snap("f6top")), 17);
  EXPECT_EQ(gaugeMarks(run.snap("f6back")), 16);
  EXPECT_EQ(run.snap("s0").text(kViewModeAt, 20), "25/30 Lines/Scrl-BK ");
  EXPECT_EQ(run.snap("f3").text(kViewModeAt, 20), "43/50 Lines         ");
  EXPECT_EQ(run.snap("f3b").text(kViewModeAt, 20), "640x480x16 VGA      ");
  // 1 MB free: 4096 - 150 lines, shown less the 25 of the screen.
  Snapshot on = run.snap("f4on");
  EXPECT_EQ(on.text(kScrollbackAt, 12), " 3921 Frames");
  EXPECT_EQ(on.text(kViewModeAt, 20), "25/30 Lines/Scrl-BK ");
  EXPECT_EQ(run.snap("f4off").text(kScrollbackAt, 9), " Off     ");
  EXPECT_EQ(run.snap("s0").trimmed(kGifResolutionAt, 20), "640x480x256");
  EXPECT_NE(run.snap("f5").trimmed(kGifResolutionAt, 20), "640x480x256");
  EXPECT_EQ(run.snap("f5wrap").trimmed(kGifResolutionAt, 20), "640x480x256");
}

TEST(ViewerBrowser, EntersADirectoryAndComesBack) {
  TempDir tmp("dirs");
  fs::path pack = copySample(tmp.path());
  ViewerRun run = runViewer(pack, R"(
key O
wait 0.5
key Enter
snap inside
key Down
key Enter
wait 1
snap back
key Esc
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  Snapshot inside = run.snap("inside");
  std::vector<std::string> names;
  for (int r = kListTop; r <= kListBottom; ++r) names.push_back(inside.listName(r));
  EXPECT_EQ(names, (std::vector<std::string>{".\\", "..\\", "NOTES.ASC", "OLDLOGO.ANS", ""}));
  EXPECT_EQ(inside.highlighted(), ".\\");
  Snapshot back = run.snap("back");
  const int oldPackRow = kListTop + 2;
  EXPECT_EQ(back.listName(oldPackRow), "OLDPACK\\");
  EXPECT_EQ(back.trimmed(oldPackRow, kDescriptionCol, kDescriptionWidth), "From an older pack");
  // The highlight runs back to the folder left, as it does to a pack.
  EXPECT_EQ(back.highlighted(), "OLDPACK\\");
}

// A relative script and snapshot folder name places in the folder the viewer
// was started from, however far it goes from there.
TEST(ViewerBrowser, RelativeScriptAndSnapshotsStayWhereTheViewerWasStarted) {
  TempDir tmp("relative");
  fs::path pack = makePack(tmp.path(), {"A.ANS", "SUB/"});
  std::ofstream(tmp / "s.txt") << "key S\nwait 0.5\nkey Enter\nsnap inside\nkey Esc\n";
  std::string cmd = "cd '" + tmp.str() + "' && '" + VORLAN_BINARY_DIR +
                    "/viewer/vorlan-v' --display=headless --script s.txt --snapshots snaps pack"
                    " >/dev/null 2>errors.txt";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0);
  Snapshot inside = readSnapshot(tmp / "snaps" / "inside.cells");
  ASSERT_TRUE(inside.loaded);
  EXPECT_EQ(inside.listName(kListTop + 1), "..\\");
  EXPECT_FALSE(fs::exists(pack / "SUB" / "snaps"));
}

TEST(ViewerBrowser, HelpWindowScrollsAndCloses) {
  TempDir tmp("help");
  fs::path pack = copySample(tmp.path());
  ViewerRun run = runViewer(pack, R"(
snap before
key F1
snap open
key a
key Enter
snap ignored
key Down x60
snap bottom
key End
snap end
key Esc
snap closed
key Esc
)",
                            "--machine freemem=50944");
  ASSERT_EQ(run.status, 0) << run.errors;
  // Help text line n of the eight on show.
  auto line = [](const Snapshot& s, int n) {
    return s.trimmed(kHelpTextAt.row + n - 1, kHelpTextAt.col, 78);
  };
  Snapshot open = run.snap("open");
  EXPECT_EQ(open.text(kHelpCounterAt, 11), " 1 / 49    ");
  EXPECT_EQ(line(open, 1), " VorlanView 3.0 Ansi/Avatar/Gif Viewer");
  EXPECT_EQ(line(open, 8), " F5 - Changes Grafic Resolution for Viewing GIFS (vga grafic files)");
  EXPECT_EQ(open.ch(25, 80), 0xDB);
  EXPECT_EQ(run.snap("ignored").text(kHelpCounterAt, 11), " 1 / 49    ");

  // 199 quarter-kilobytes free: a single line of scroll-back.
  Snapshot bottom = run.snap("bottom");
  EXPECT_EQ(bottom.text(kHelpCounterAt, 12), " 49 / 49    ");
  EXPECT_EQ(line(bottom, 1).substr(0, 10), " ChipSet: ");
  EXPECT_EQ(line(bottom, 4), " ScrollBack Buffer:-24 Lines");
  EXPECT_EQ(line(bottom, 8), "");
  Snapshot end = run.snap("end");
  EXPECT_EQ(end.text(kHelpCounterAt, 12), " 53 / 49    ");
  EXPECT_EQ(line(end, 1).substr(0, 12), " Far Memory:");

  Snapshot before = run.snap("before"), closed = run.snap("closed");
  for (int r = kHelpFirstRow; r <= 25; ++r) EXPECT_EQ(closed.text(r), before.text(r)) << r;
}

TEST(ViewerBrowser, ScreenSaverAfterFiveIdleMinutes) {
  TempDir tmp("saver");
  fs::path pack = copySample(tmp.path());
  ViewerRun run = runViewer(pack, R"(
key Down x4
snap before
wait 299
snap still
wait 2
snap saver
key Space
wait 1
snap after
key Esc
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.snap("still").header.substr(0, 7), "mode=03");
  EXPECT_NE(run.snap("saver").header.substr(0, 7), "mode=03");
  Snapshot before = run.snap("before"), after = run.snap("after");
  EXPECT_EQ(after.header.substr(0, 7), "mode=03");
  EXPECT_EQ(after.highlighted(), "BLINK.ANS");
  for (int r = kListTop; r <= kListBottom; ++r) EXPECT_EQ(after.listName(r), before.listName(r));
}

TEST(ViewerBrowser, MouseClicksAndHeldButtons) {
  TempDir tmp("mouse");
  fs::path pack = copySample(tmp.path());
  ViewerRun run = runViewer(pack, R"(
mouse left 22 5
mouse none 22 5
snap click
mouse left 14 7
mouse none 14 7
snap legend
key Esc
mouse left 25 10
wait 1
mouse none 25 10
snap held
key Home
wait 0.5
mouse right 22 5
mouse none 22 5
snap entered
key Esc
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.snap("click").highlighted(), "OLDPACK\\");
  EXPECT_EQ(run.snap("legend").text(kHelpCounterAt, 11), " 1 / 49    ");
  EXPECT_EQ(run.snap("held").highlighted(), "WIDE.ANS");
  EXPECT_EQ(run.snap("entered").listName(kListTop + 2), "NOTES.ASC");
}

TEST(ViewerBrowser, EscapeShowsTheCredits) {
  TempDir tmp("credits");
  fs::path pack = copySample(tmp.path());
  // Out of OLDPACK the highlight runs back to it: Escape waits for it.
  ViewerRun run = runViewer(pack / "OLDPACK", "key Down\nkey Enter\nwait 1\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  Snapshot last = run.snap("final");
  EXPECT_NE(last.header.find("cursor=11,1,visible"), std::string::npos) << last.header;
  EXPECT_TRUE(last.contains("Vorlan-Viewer Version 3.00 on O3/25/95"));
  EXPECT_TRUE(last.contains("Coded by: Quazar Nimbel"));
  EXPECT_TRUE(last.contains("Art by: RK"));
  EXPECT_TRUE(last.contains("Layout by: Tulvo"));
}

TEST(ViewerBrowser, LongRunsOfKeysInASmallStack) {
  TempDir tmp("long");
  fs::path pack = copySample(tmp.path());
  ViewerRun run = runViewer(pack, "key Down x6000\nkey Up x6000\nkey F3 x3000\nsnap top\nkey Esc\n",
                            "", "ulimit -s 1024; ");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.snap("top").highlighted(), ".\\");
}

}  // namespace
