// vorlan-render's pictures land in their folder and nowhere else.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(VORLAN_BINARY_DIR) + "/tools/vorlan-render";

// `prefix` goes before the tool's name: "timeout 120 " ends a run that
// would be held for ever, so that it fails rather than hangs.
int run(const std::string& args, std::string& output, const std::string& prefix = "") {
  FILE* p = popen((prefix + kTool + " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool isPng(const fs::path& p) { return contents(p).substr(1, 3) == "PNG"; }

TEST(RenderOutput, APlantedLinkIsReplacedNotFollowed) {
  vorlan_test::TempDir tmp("render-link");
  fs::path art = tmp.write("ART.ANS", "\x1b[1;33mHELLO\r\n");
  fs::path victim = tmp.write("outside/victim", "keep me");
  fs::path out = tmp / "out";
  fs::create_directories(out);
  fs::create_symlink(victim, out / "one.png");
  fs::create_symlink(victim, out / "ART.ANS.png");
  for (const std::string& args : {"--out " + (out / "one.png").string() + " " + art.string(),
                                  "--out-dir " + out.string() + " " + art.string()}) {
    SCOPED_TRACE(args);
    std::string output;
    EXPECT_EQ(run(args, output), 0) << output;
  }
  EXPECT_EQ(contents(victim), "keep me");
  for (const char* name : {"one.png", "ART.ANS.png"}) {
    EXPECT_FALSE(fs::is_symlink(out / name)) << name;
    EXPECT_TRUE(isPng(out / name)) << name;
  }
}

// The program's own output is written in place, as a device is: the link
// /dev/stdout stays what it is.
TEST(RenderOutput, StandardOutputIsWrittenThrough) {
  vorlan_test::TempDir tmp("render-stdout");
  fs::path art = tmp.write("ART.ANS", "HELLO\r\n");
  std::string output;
  EXPECT_EQ(run("--out /dev/stdout " + art.string() + " 2>/dev/null", output), 0);
  EXPECT_EQ(output.substr(1, 3), "PNG");
  EXPECT_TRUE(fs::is_symlink("/dev/stdout") || !fs::exists("/dev/stdout"));
}

// A pack's inside is a folder: no picture of the pack's own bytes, and no
// hidden ".png" in the folder.
TEST(RenderOutput, AFolderNameIsRefused) {
  vorlan_test::TempDir tmp("render-folder");
  tmp.write("PACK.ZIP", archive_test::makeZip({{"A.ANS", "art"}}));
  fs::path out = tmp / "out";
  fs::create_directories(out);
  for (const std::string& args :
       {"--out-dir " + out.string() + " " + (tmp / "PACK.ZIP/").string(),
        "--out " + (out / "p.png").string() + " " + (tmp / "PACK.ZIP/").string()}) {
    SCOPED_TRACE(args);
    std::string output;
    EXPECT_EQ(run(args, output), 1);
    EXPECT_NE(output.find("PACK.ZIP/: Is a directory"), std::string::npos) << output;
  }
  EXPECT_TRUE(fs::is_empty(out));
}

// The art being drawn is never written over by its own picture, however
// the name is spelt: itself, a link or a second name of it, or the pack it
// lies in.
TEST(RenderOutput, AnOutputThatIsTheInputIsRefused) {
  vorlan_test::TempDir tmp("render-self");
  const std::string art = "\x1b[1;33mHELLO\r\n";
  fs::path self = tmp.write("ART.ANS", art);
  fs::path pack = tmp.write("PACK.ZIP", archive_test::makeZip({{"IN.ANS", art}}));
  const std::string packBytes = contents(pack);
  fs::create_symlink(self, tmp / "link.png");
  fs::create_hard_link(self, tmp / "second.png");
  fs::create_directories(tmp / "out");
  fs::create_symlink(self, tmp / "out" / "ART.ANS.png");
  struct Case {
    std::string args;
    std::string named;  // the name refused
  } cases[] = {
      {"--out " + self.string() + " " + self.string(), self.string()},
      {"--out " + (tmp / "link.png").string() + " " + self.string(), "link.png"},
      {"--out " + (tmp / "second.png").string() + " " + self.string(), "second.png"},
      {"--gif " + self.string() + " " + self.string(), self.string()},
      {"--out " + pack.string() + " " + (pack / "IN.ANS").string(), pack.string()},
      {"--out-dir " + (tmp / "out").string() + " " + self.string(), "ART.ANS.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string output;
    EXPECT_EQ(run(c.args, output), 1) << output;
    EXPECT_NE(output.find(c.named + ": the same file as "), std::string::npos) << output;
  }
  EXPECT_EQ(contents(self), art);
  EXPECT_EQ(contents(pack), packBytes);
  EXPECT_TRUE(fs::is_symlink(tmp / "link.png"));
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 5);  // nothing new
}

// A pipe no one reads, a device, or a link to one, at the name is refused
// before it is opened, rather than waited on for ever or written through;
// --out '' is a mistake, not a quiet --out-less run.
TEST(RenderOutput, WhatIsNotAFileIsRefusedBeforeItIsOpened) {
  vorlan_test::TempDir tmp("render-pipe");
  fs::path art = tmp.write("ART.ANS", "HELLO\r\n");
  ASSERT_EQ(::mkfifo((tmp / "pipe.png").c_str(), 0600), 0);
  fs::create_symlink(tmp / "pipe.png", tmp / "link.png");
  fs::create_directories(tmp / "out");
  fs::create_symlink(tmp / "pipe.png", tmp / "out" / "ART.ANS.png");
  for (const std::string& args :
       {"--out " + (tmp / "pipe.png").string(), "--out " + (tmp / "link.png").string(),
        "--gif " + (tmp / "link.png").string(), std::string("--out /dev/null"),
        "--out-dir " + (tmp / "out").string()}) {
    SCOPED_TRACE(args);
    std::string output;
    // A run held at the pipe is ended by the timeout, and fails.
    EXPECT_EQ(run(args + " " + art.string(), output, "timeout 120 "), 1) << output;
    EXPECT_NE(output.find(": not a regular file but a "), std::string::npos) << output;
  }
  std::string output;
  EXPECT_EQ(run("--out '' " + art.string(), output), 2);
  EXPECT_NE(output.find("--out needs a file name (try --help)"), std::string::npos) << output;
}

// Ctrl-C, kill and a hang-up during a recording leave no temporary file
// behind; the signal still ends the run as it would have.
TEST(RenderOutput, AnEndSignalLeavesNoTemporaryFile) {
  vorlan_test::TempDir tmp("render-signal");
  // As a modem brings it in, a quarter of an hour of drawing, recorded
  // without speeding it up: far longer than it takes to stop the run.
  std::string art;
  for (int i = 0; i < 3000; ++i)
    art += "\x1b[1;3" + std::to_string(i % 8) + "m" + std::string(70, 'a' + i % 26) + "\r\n";
  const std::string file = tmp.write("LONG.ANS", art).string();
  const fs::path out = tmp / "out";
  fs::create_directories(out);
  const std::string gif = (out / "rec.gif").string();
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::freopen("/dev/null", "w", stderr);
      ::execl(kTool.c_str(), kTool.c_str(), "--bps", "2400", "--fps", "50", "--max-seconds",
              "86400", "--gif", gif.c_str(), file.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Until the recording's temporary file is there; a stopped run holds
    // still while the signal comes.
    int status = 0;
    bool exited = false;
    for (int i = 0; i < 6000 && fs::is_empty(out) && !exited; ++i) {
      exited = ::waitpid(child, &status, WNOHANG) == child;
      ::usleep(10000);
    }
    ASSERT_FALSE(exited) << "the recording ended before the signal";
    ASSERT_FALSE(fs::is_empty(out));
    ::kill(child, SIGSTOP);
    ::kill(child, sig);
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(fs::is_empty(out)) << fs::directory_iterator(out)->path();
  }
}

// A picture taller than a PNG holds is refused in the tool's own words.
TEST(RenderOutput, APictureBeyondAPngsLimitsIsRefusedInOurWords) {
  vorlan_test::TempDir tmp("render-tall");
  std::string cells;
  for (int i = 0; i < 70000; ++i) cells += "A\x1F";
  fs::path bin = tmp.write("TALL.BIN", cells);
  std::string output;
  EXPECT_EQ(run("--columns 1 --out " + (tmp / "tall.png").string() + " " + bin.string(), output),
            1);
  EXPECT_NE(output.find("tall.png: a picture of 9 x 1120000 pixels is more than a PNG holds"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("libpng"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(tmp / "tall.png"));
}

}  // namespace
