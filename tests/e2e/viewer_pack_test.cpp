// Art packs walked as a user walks them: packs opened from the command line
// and from the browser, their art viewed in every mode, packs that cannot be
// read, a file named on the command line, pipes among the files, signals.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "viewer_harness.h"

namespace {

using namespace viewer_e2e;
using namespace vorlan;
using archive_test::makeZip;

const std::string kLogo = "\x1b[1;33mPACKED LOGO\r\n\xdb\xdb\xdb\r\n";

std::string sampleFile(const std::string& name) {
  return archive_test::readFile(std::string(VORLAN_SOURCE_DIR) + "/sample/" + name);
}

// The header line of a snapshot, which graphics modes have too (they have
// no cells).
std::string modeOf(const ViewerRun& run, const std::string& name) {
  std::ifstream in(run.snaps / (name + ".txt"));
  std::string header;
  std::getline(in, header);
  return header.substr(0, header.find(' '));
}

// A folder holding PACK.ZIP: a deflated logo in a folder, a picture, a text.
fs::path makeFolderWithPack(const TempDir& tmp) {
  fs::path dir = tmp / "art";
  fs::create_directories(dir);
  std::ofstream(dir / "PACK.ZIP", std::ios::binary)
      << makeZip({{"ART/LOGO.ANS", kLogo, false, true},
                  {"PIC.GIF", sampleFile("COLOURS.GIF"), false, true},
                  {"README.TXT", "Read me first\r\n", false, true}});
  return dir;
}

TEST(ViewerPack, StartsInAPackAndShowsItsArtInEveryMode) {
  TempDir tmp("pack-modes");
  fs::path dir = makeFolderWithPack(tmp);
  // Into ART\, the logo in the 25-line, 50-line, overview and scroll-back
  // views, back up, the picture, and out of the pack.
  ViewerRun run = runViewer(dir, R"(
snap start
key A
wait 1
key Enter
wait 1
snap art
key End
wait 1
key Enter
wait 3
snap lines25
key Esc
wait 3
key F3
wait 1
key Enter
wait 3
snap lines50
key Esc
wait 3
key F3
wait 1
key Enter
wait 3
snap overview
key Esc
wait 3
key F4
wait 2
key Enter
wait 3
snap scrollback
key Esc
wait 3
key Home
wait 1
key Down
key Enter
wait 1
key P
wait 1
key Enter
wait 3
snap picture
key Space
wait 3
key F2
type zip
key Enter
wait 1
key Home
wait 1
key Down
key Enter
wait 3
snap out
key Esc
)",
                            "PACK.ZIP");
  ASSERT_EQ(run.status, 0) << run.errors;
  Snapshot start = run.snap("start");
  EXPECT_EQ(start.listName(kListTop + 2), "ART\\");
  EXPECT_EQ(start.listName(kListTop + 3), "PIC.GIF");
  EXPECT_EQ(start.listName(kListTop + 4), "README.TXT");
  EXPECT_EQ(run.snap("art").listName(kListTop + 2), "LOGO.ANS");
  for (const char* view : {"lines25", "lines50", "scrollback"}) {
    EXPECT_TRUE(run.snap(view).contains("PACKED LOGO")) << view;
  }
  EXPECT_NE(run.snap("lines50").header.find("rows=50"), std::string::npos);
  EXPECT_EQ(modeOf(run, "overview"), "mode=12");
  EXPECT_EQ(modeOf(run, "picture"), "mode=101");
  Snapshot out = run.snap("out");
  EXPECT_EQ(out.highlighted(), "PACK.ZIP");
  EXPECT_TRUE(out.contains("ZIP Art Pack"));
}

TEST(ViewerPack, EachPkzipMethodIsViewedThroughTheBrowser) {
  for (const char* legacy : {"shrink.zip", "reduce.zip", "implode.zip"}) {
    SCOPED_TRACE(legacy);
    TempDir tmp("legacy");
    fs::path dir = tmp / "art";
    fs::create_directories(dir);
    std::ofstream(dir / legacy, std::ios::binary) << archive_test::legacyFixture(legacy);
    ViewerRun run =
        runViewer(dir, "key End\nwait 1\nkey Enter\nwait 5\nsnap text\nkey Esc\n", legacy);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.snap("text").contains("The play of Hamlet is above all others")) << legacy;
  }
}

// Both entries of a solid RAR 3 pack (the second only matches into the
// first) open from the browser and show their text, 000 to 511 a line.
TEST(ViewerPack, EachEntryOfASolidRar3PackIsViewedThroughTheBrowser) {
  TempDir tmp("rar3-solid");
  fs::path dir = tmp / "art";
  fs::create_directories(dir);
  std::ofstream(dir / "SOLID.RAR", std::ios::binary) << archive_test::rarFixture("rar3-solid.rar");
  ViewerRun run = runViewer(dir, R"(
snap list
key End
wait 1
key Enter
wait 5
snap second
key Esc
wait 3
key Up
wait 1
key Enter
wait 5
snap first
key Esc
)",
                            "SOLID.RAR");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.snap("list").listName(kListTop + 2), "stest1.txt");
  EXPECT_EQ(run.snap("list").listName(kListTop + 3), "stest2.txt");
  for (const char* name : {"second", "first"}) {
    EXPECT_TRUE(run.snap(name).contains("510")) << name;
    EXPECT_TRUE(run.snap(name).contains("511")) << name;
  }
}

TEST(ViewerPack, APackThatCannotBeReadEndsTheStartWithItsReason) {
  TempDir tmp("bad-packs");
  fs::path dir = makeFolderWithPack(tmp);
  std::ofstream(dir / "DAMAGED.ZIP") << "PK\x03\x04" + std::string(100, 'x');
  std::ofstream(dir / "OLD.ZOO", std::ios::binary) << "ZOO 2.10 Archive.\x1A";
  struct Case {
    const char* argument;
    const char* reason;
  } cases[] = {
      {"DAMAGED.ZIP", "DAMAGED.ZIP: the archive is damaged"},
      {"OLD.ZOO", "OLD.ZOO: ZOO archives cannot be opened"},
      {"PACK.ZIP/NONE.ANS", "PACK.ZIP/NONE.ANS: No such file or directory"},
  };
  for (const Case& c : cases) {
    ViewerRun run = runViewer(dir, "snap start\n", c.argument);
    EXPECT_EQ(run.status, 1) << c.argument;
    EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
    EXPECT_FALSE(run.snap("start").loaded) << c.argument;
  }
}

// From the browser, a pack that cannot be opened says why on the message
// row, which stays on the screen for the while the message is shown.
TEST(ViewerPack, APackThatCannotBeEnteredShowsItsReasonForAWhile) {
  TempDir tmp("bad-pack-row");
  fs::path dir = tmp / "art";
  fs::create_directories(dir);
  std::ofstream(dir / "A.ANS") << "x";
  std::ofstream(dir / "DAMAGED.ZIP") << "PK\x03\x04" + std::string(100, 'x');
  ViewerRun run = runViewer(
      dir, "key End\nwait 1\nkey Enter\nwait 1\nsnap message\nwait 3\nsnap after\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.snap("message").text(kPromptRow).find("DAMAGED.ZIP: the archive is damaged"),
            std::string::npos)
      << run.snap("message").text(kPromptRow);
  EXPECT_EQ(run.snap("after").trimmed(kPromptRow, 1, 80), "");
  EXPECT_EQ(run.snap("after").highlighted(), "DAMAGED.ZIP");
}

// A file on the command line is shown by its kind, then the browser opens
// on its folder with the file highlighted.
TEST(ViewerPack, AFileNamedOnTheCommandLineIsShownThenHighlighted) {
  TempDir tmp("file-arg");
  fs::path dir = makeFolderWithPack(tmp);
  std::ofstream(dir / "PIECE.ANS", std::ios::binary) << kLogo;
  // A kind the default mask hides: named by the user, it is listed anyway.
  std::ofstream(dir / "PIECE.DOC", std::ios::binary) << kLogo;
  for (const char* name : {"A.ANS", "B.ANS", "C.ANS", "D.ANS", "E.ANS"})
    std::ofstream(dir / name) << "x";
  struct Case {
    std::string argument;
    std::string highlighted;
    bool picture;
  } cases[] = {
      {"PIECE.ANS", "PIECE.ANS", false},
      {"PIECE.DOC", "PIECE.DOC", false},
      {(dir / "PACK.ZIP/art/logo.ans").string(), "LOGO.ANS", false},
      {"PACK.ZIP/PIC.GIF", "PIC.GIF", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ViewerRun run = runViewer(dir, "wait 3\nsnap shown\nkey Esc\nwait 5\nsnap browser\nkey Esc\n",
                              "'" + c.argument + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    if (c.picture) {
      EXPECT_EQ(modeOf(run, "shown"), "mode=101");
    } else {
      EXPECT_TRUE(run.snap("shown").contains("PACKED LOGO"));
    }
    EXPECT_EQ(run.snap("browser").highlighted(), c.highlighted);
  }
}

// Pipes named like art, like the description file and like the fonts are
// never opened: the start does not wait on them, and viewing one shows the
// prompt of a file that cannot be opened.
TEST(ViewerPack, PipesNeverKeepTheViewerWaiting) {
  TempDir tmp("pipes");
  fs::path dir = tmp / "art";
  fs::create_directories(dir);
  for (const char* name : {"X.ANS", "dra-view.dsc", "vrl-fnt1.bin", "vrl-fnt2.bin"})
    ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
  ViewerRun run = runViewer(dir,
                            "wait 3\nsnap start\nkey End\nwait 1\nkey Enter\nwait 3\n"
                            "snap prompt\nkey Esc\nwait 3\nsnap back\nkey Esc\n",
                            "", "timeout 60 ");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.snap("start").highlighted(), ".\\");
  EXPECT_EQ(run.snap("prompt").text(1, 36, 8), "-Paused-");
  EXPECT_EQ(run.snap("back").listName(kListTop + 2), "X.ANS");
}

// SIGTERM and SIGHUP end a run at once, the first time they come.
TEST(ViewerPack, EndSignalsEndTheRunAtTheirFirstDelivery) {
  TempDir tmp("signals");
  fs::path script = tmp / "script.txt";
  // The virtual clock lets no wait last, so the run is held where it writes
  // a snapshot into a pipe no one reads, until the signal comes.
  std::ofstream(script) << "wait 1\nsnap held\n";
  fs::path snaps = tmp / "snaps";
  fs::create_directories(snaps);
  for (const char* name : {"held.txt", "held.cells", "held.png"})
    ASSERT_EQ(::mkfifo((snaps / name).c_str(), 0600), 0);
  std::string binary = std::string(VORLAN_BINARY_DIR) + "/viewer/vorlan-v";
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl(binary.c_str(), binary.c_str(), "--display=headless", "--script", script.c_str(),
              "--snapshots", snaps.c_str(), tmp.str().c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(child, sig);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 100 && done == 0; ++i) {
      done = ::waitpid(child, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "still running 5 seconds after the signal";
      continue;
    }
    // Killed by it, or ended with the status that says so.
    int by = WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status) - 128;
    EXPECT_EQ(by, sig);
  }
}

}  // namespace
