#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Runs a built program from the build tree with a key script; returns its status.
int runHeadless(const std::string& program, const std::string& script, const fs::path& snaps,
                const std::string& extra = "") {
  fs::path scriptPath = snaps.parent_path() / "script.txt";
  std::ofstream(scriptPath) << script;
  std::string cmd = std::string(VORLAN_BINARY_DIR) + "/" + program + " --display=headless --script " +
                    scriptPath.string() + " --snapshots " + snaps.string() + " " + extra +
                    " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Probe, EchoesScriptedKeysAndExitsCleanly) {
  fs::path dir = fs::temp_directory_path() / ("vorlan-e2e-" + std::to_string(::getpid()));
  fs::create_directories(dir / "snaps");
  EXPECT_EQ(runHeadless("tools/platform-probe", "key a\nkey F1\nsnap s\nkey Esc\n", dir / "snaps"), 0);
  std::ifstream in(dir / "snaps" / "s.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("97:30"), std::string::npos);
  EXPECT_NE(text.str().find("0:59"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "snaps" / "final.txt"));
  EXPECT_EQ(runHeadless("tools/platform-probe", "", dir / "snaps", "--machine bogus=1"), 2);
  fs::remove_all(dir);
}

}  // namespace
