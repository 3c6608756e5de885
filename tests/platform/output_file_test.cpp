#include "platform/display/output_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/display/headless.h"
#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/frame.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only the names asked for are left in the folder: no temporary stays.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every writer of the programs' output files: a link planted at the name
// is replaced by the file, and what it pointed at is left as it was.
TEST(OutputFile, ALinkAtTheNameIsReplacedNeverFollowed) {
  vorlan_test::TempDir tmp("output-link");
  fs::path outside = tmp / "outside";
  fs::path folder = tmp / "out";
  fs::create_directories(outside);
  fs::create_directories(folder);
  fs::path victim = outside / "victim";
  std::ofstream(victim) << "keep me";
  platform::RgbImage image{2, 1, std::vector<std::uint8_t>(6, 0x80)};
  auto machine = vorlan_test::makeMachine();
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> write;
  } cases[] = {
      {"bytes", [](const std::string& p) { return platform::writeOutputFile(p, "new"); }},
      {"picture.png", [&](const std::string& p) { return platform::writePng(p, image); }},
      {"text.png",
       [&](const std::string& p) {
         return platform::writeTextPng(p, platform::captureFrame(*machine));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path name = folder / c.name;
    fs::create_symlink(victim, name);
    EXPECT_EQ(c.write(name.string()), "");
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_TRUE(fs::is_regular_file(name));
    EXPECT_EQ(contents(victim), "keep me");
  }
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"bytes", "picture.png", "text.png"}));
  EXPECT_EQ(contents(folder / "bytes"), "new");
}

// A write that cannot be made leaves the file that was there, and no
// temporary beside it; a folder at the name is not written into.
TEST(OutputFile, AFailedWriteLeavesWhatWasThere) {
  vorlan_test::TempDir tmp("output-fail");
  fs::path old = tmp / "old";
  std::ofstream(old) << "old";
  {
    platform::OutputFile out;
    std::string error;
    std::FILE* f = out.open(old.string(), error);
    ASSERT_NE(f, nullptr) << error;
    std::fputs("half", f);
    // Dropped before it is finished, as a failing writer drops it.
  }
  EXPECT_EQ(contents(old), "old");
  fs::create_directories(tmp / "dir");
  EXPECT_NE(platform::writeOutputFile((tmp / "dir").string(), "x"), "");
  EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"dir", "old"}));
  EXPECT_TRUE(fs::is_empty(tmp / "dir"));
}

// New files get the permissions the user's umask gives any new file.
TEST(OutputFile, NewFilesGetTheUsualPermissions) {
  vorlan_test::TempDir tmp("output-mode");
  mode_t mask = ::umask(022);
  EXPECT_EQ(platform::writeOutputFile((tmp / "f").string(), "x"), "");
  ::umask(mask);
  EXPECT_EQ(fs::status(tmp / "f").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read |
                                                     fs::perms::others_read);
}

// Headless snapshots are written the same way.
TEST(OutputFile, HeadlessSnapshotsReplaceALink) {
  vorlan_test::TempDir tmp("output-snap");
  fs::path victim = tmp / "victim";
  std::ofstream(victim) << "keep me";
  fs::path snaps = tmp / "snaps";
  fs::create_directories(snaps);
  for (const char* ext : {".txt", ".cells", ".png"})
    fs::create_symlink(victim, snaps / ("s" + std::string(ext)));
  auto machine = vorlan_test::makeMachine();
  std::vector<platform::ScriptEvent> events(1);
  events[0].kind = platform::ScriptEvent::Kind::Snap;
  events[0].name = "s";
  platform::HeadlessFrontEnd headless(events, snaps.string());
  EXPECT_THROW(headless.pumpInput(*machine), platform::ProgramEnd);
  EXPECT_TRUE(headless.problems().empty());
  EXPECT_EQ(contents(victim), "keep me");
  for (const char* ext : {".txt", ".cells", ".png"})
    EXPECT_FALSE(fs::is_symlink(snaps / ("s" + std::string(ext)))) << ext;
}

}  // namespace
