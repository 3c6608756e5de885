#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs a built program from the build tree with a key script; returns its status.
int runHeadless(const std::string& program, const std::string& script, const fs::path& snaps,
                const std::string& extra = "") {
  fs::path scriptPath = snaps.parent_path() / "script.txt";
  std::ofstream(scriptPath) << script;
  std::string cmd = std::string(VORLAN_BINARY_DIR) + "/" + program +
                    " --display=headless --script " + scriptPath.string() + " --snapshots " +
                    snaps.string() + " " + extra + " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Probe, EchoesScriptedKeysAndExitsCleanly) {
  vorlan_test::TempDir temp("e2e");
  const fs::path& dir = temp.path();
  fs::create_directories(dir / "snaps");
  EXPECT_EQ(runHeadless("tools/platform-probe", "key a\nkey F1\nsnap s\nkey Esc\n", dir / "snaps"),
            0);
  std::ifstream in(dir / "snaps" / "s.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("97:30"), std::string::npos);
  EXPECT_NE(text.str().find("0:59"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "snaps" / "final.txt"));
  EXPECT_EQ(runHeadless("tools/platform-probe", "", dir / "snaps", "--machine bogus=1"), 2);
}

TEST(Probe, BadScriptLineEndsTheRunBeforeItStartsWithStatusTwo) {
  vorlan_test::TempDir temp("e2e-bad");
  std::ofstream(temp / "script.txt") << "key a\nwait 1e300\n";
  std::string cmd = std::string(VORLAN_BINARY_DIR) +
                    "/tools/platform-probe --display=headless --script " + temp.str() +
                    "/script.txt >/dev/null 2>" + temp.str() + "/errors.txt";
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2);
  std::ifstream in(temp / "errors.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("script.txt: script line 2: wait needs a number of seconds"),
            std::string::npos)
      << text.str();
}

// Runs a built program with no front end named, no terminal, and the
// environment changed by `env` (arguments of env(1)); gives its status and
// what it wrote on stderr.
int runChoosing(const std::string& program, const std::string& env, std::string& errors) {
  vorlan_test::TempDir temp("e2e-err");
  fs::path errPath = temp / "errors.txt";
  // Under the leak checker, what the desktop's libraries keep for the life of
  // the process is not reported, as in the window tests.
  std::string leaks =
      "LSAN_OPTIONS=suppressions=" + std::string(VORLAN_SOURCE_DIR) + "/tests/window/lsan.supp";
  std::string cmd = "timeout 60 env " + env + " " + leaks + " " + std::string(VORLAN_BINARY_DIR) +
                    "/" + program + " </dev/null >/dev/null 2>" + errPath.string();
  int rc = std::system(cmd.c_str());
  std::ifstream in(errPath);
  std::stringstream text;
  text << in.rdbuf();
  errors = text.str();
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(FrontEndChoice, SaysWhyNoScreenCouldBeHad) {
  std::string errors;
  EXPECT_EQ(runChoosing("tools/platform-probe", "-u DISPLAY -u WAYLAND_DISPLAY", errors), 2);
  EXPECT_NE(errors.find("no desktop"), std::string::npos) << errors;
  EXPECT_NE(errors.find("no terminal"), std::string::npos) << errors;
  EXPECT_NE(errors.find("--display=headless"), std::string::npos) << errors;
}

TEST(FrontEndChoice, ADesktopThatDoesNotAnswerIsNamedNotRunInvisibly) {
  // A graphics device of this machine might give SDL a screen of its own.
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "this machine has a local graphics device";
  vorlan_test::TempDir runtime("e2e-run");
  std::string errors;
  int status = runChoosing("tools/platform-probe",
                           "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:no-such-display "
                           "XDG_RUNTIME_DIR=" +
                               runtime.str(),
                           errors);
  EXPECT_EQ(status, 2) << errors;
  EXPECT_NE(errors.find("window"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("no desktop"), std::string::npos) << errors;
}

// Without a desktop, a window asked for says why in our one line, with no
// library's complaint about a missing runtime folder before it.
TEST(FrontEndChoice, AWindowWithoutADesktopGetsOneLineOfOurOwn) {
  std::string errors;
  EXPECT_EQ(
      runChoosing("tools/platform-probe --display=window",
                  "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER", errors),
      2);
  EXPECT_EQ(errors.find("XDG_RUNTIME_DIR"), std::string::npos) << errors;
  EXPECT_EQ(errors.rfind("platform-probe: cannot open a window", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
