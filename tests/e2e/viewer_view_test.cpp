// Viewing from the browser: tagged files in list order, a run stopped with
// Escape, pictures, and the viewer's command line.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "viewer_harness.h"

namespace {

using namespace viewer_e2e;
using namespace vorlan;

TEST(ViewerView, TaggedFilesInListOrderUntilEscape) {
  TempDir tmp("view");
  fs::path pack = copySample(tmp.path());
  // Tags VORLAN.ANS, STORY.LIT and BLINK.ANS (in that order), then views.
  ViewerRun run = runViewer(pack, R"(
key V
wait 0.5
key Space
wait 0.5
key S
wait 0.5
key Down
key Space
wait 0.5
key B
wait 0.5
key Space
wait 0.5
key Enter
wait 5
snap first
key Space
wait 5
snap second
key Esc
wait 2
snap back
key Esc
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  Snapshot first = run.snap("first"), second = run.snap("second"), back = run.snap("back");
  EXPECT_TRUE(first.contains("BLINKING RED"));
  EXPECT_TRUE(second.contains("THE LAST BBS IN TOWN"));
  // Back on the list: the run stopped at STORY.LIT, VORLAN.ANS keeps its tag.
  EXPECT_EQ(back.header.substr(0, 7), "mode=03");
  for (int r = kListTop; r <= kListBottom; ++r) {
    std::string name = back.listName(r);
    EXPECT_EQ(back.tagged(r), name == "VORLAN.ANS") << name;
  }
}

TEST(ViewerView, EnterViewsTheHighlightedFileWhenNoneIsTagged) {
  TempDir tmp("one");
  fs::path pack = copySample(tmp.path());
  ViewerRun run = runViewer(pack, R"(
key S
wait 0.5
key Down
key Enter
wait 5
snap story
key Enter
wait 2
snap back
key Esc
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.snap("story").contains("THE LAST BBS IN TOWN"));
  Snapshot back = run.snap("back");
  EXPECT_EQ(back.highlighted(), "STORY.LIT");
  for (int r = kListTop; r <= kListBottom; ++r) EXPECT_EQ(back.ch(r, kTagCol), ' ');
}

TEST(ViewerView, PicturesInTheChosenModeOrPassedOver) {
  TempDir tmp("gif");
  fs::path pack = copySample(tmp.path());
  const std::string script = R"(
key S
wait 0.5
key Down x2
key Enter
wait 3
snap picture
key Space
wait 2
snap back
key Esc
)";
  ViewerRun run = runViewer(pack, script);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.snap("picture").header.substr(0, 7), "mode=03");
  EXPECT_EQ(run.snap("back").highlighted(), "SUNSET.GIF");

  // Without a usable picture mode the picture is skipped after a pause.
  ViewerRun plain = runViewer(pack, script, "--machine cpu=286");
  ASSERT_EQ(plain.status, 0) << plain.errors;
  EXPECT_EQ(plain.snap("picture").header.substr(0, 7), "mode=03");
  EXPECT_EQ(plain.snap("picture").highlighted(), "SUNSET.GIF");
}

TEST(ViewerView, CommandLine) {
  TempDir tmp("args");
  fs::path pack = copySample(tmp.path());
  std::string binary = std::string(VORLAN_BINARY_DIR) + "/viewer/vorlan-v";
  auto status = [](const std::string& cmd) {
    int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  };
  EXPECT_EQ(status(binary + " --help"), 0);
  EXPECT_EQ(status(binary + " --version"), 0);
  EXPECT_EQ(status(binary + " --display=headless --bogus"), 2);
  EXPECT_EQ(status(binary + " --display=headless /no/such/directory"), 1);
  EXPECT_EQ(status(binary + " --display=headless a b"), 2);
  // A modem's line speed for the drawing at level 1.
  for (const char* bad : {"--bps", "--bps 2399", "--bps 57601", "--bps=fast", "--bps 9600x"})
    EXPECT_EQ(status(binary + " --display=headless " + bad), 2) << bad;

  ViewerRun paced = runViewer(pack, "snap start\nkey Esc\n", "--bps 2400 --bps=57600");
  EXPECT_EQ(paced.status, 0) << paced.errors;

  // A directory given on the command line is where the browser starts.
  ViewerRun run = runViewer(pack, "snap start\nkey Esc\n", "'" + (pack / "OLDPACK").string() + "'");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.snap("start").listName(kListTop + 2), "NOTES.ASC");
}

// The first run a user makes, on the sample folder: its pack is listed
// under the default mask, its README names the pack, and Enter walks in.
TEST(ViewerView, TheSampleFolderShowsItsPack) {
  TempDir tmp("sample");
  fs::path pack = copySample(tmp.path());
  std::ifstream readme(pack / "README.TXT");
  std::stringstream text;
  text << readme.rdbuf();
  EXPECT_NE(text.str().find("ARTPACK.ZIP"), std::string::npos);
  ViewerRun run =
      runViewer(pack, "snap start\nkey A\nwait 0.5\nkey Enter\nwait 3\nsnap in\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.snap("start").listName(kListTop + 3), "ARTPACK.ZIP");
  EXPECT_EQ(run.snap("in").listName(kListTop + 2), "GALLERY\\");
}

}  // namespace
