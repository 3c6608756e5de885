// vorlan-render's pictures land in their folder and nowhere else.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(VORLAN_BINARY_DIR) + "/tools/vorlan-render";

int run(const std::string& args, std::string& output) {
  FILE* p = popen((kTool + " " + args + " 2>&1").c_str(), "r");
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

}  // namespace
