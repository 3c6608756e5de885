// The disk services on the host: paths worked out as text, and only regular
// files opened for reading, so that a pipe or a device never keeps the
// program waiting.
#include "platform/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/disk_paths.h"
#include "platform/font_files.h"
#include "platform/sequential_file.h"
#include "support/temp_dir.h"

namespace {

TEST(DiskPaths, PartsAreReadAsText) {
  struct Case {
    const char* base;
    const char* path;
    const char* expected;
  } cases[] = {
      {"/art", "PACK.ZIP/GROUP", "/art/PACK.ZIP/GROUP"},
      {"/art/PACK.ZIP", "..", "/art"},
      {"/art", "./x//y/", "/art/x/y"},
      {"/art", "/abs/../other", "/other"},
      {"/", "../..", "/"},
      {"/art", "", "/art"},
      // The working folder as the system holds it: its ".." is the system's.
      {"/proc/self/cwd", "..", "/proc/self/cwd/.."},
      {"/proc/self/cwd", "../../X", "/proc/self/cwd/../../X"},
      {"/proc/self/cwd/A/B", "../..", "/proc/self/cwd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::pathFromParts(platform::pathParts(c.base, c.path)), c.expected)
        << c.base << " + " << c.path;
  platform::DiskState disk;
  disk.current = "/art/PACK.ZIP";
  EXPECT_EQ(platform::parentPath(disk, "GROUP/LOGO.ANS"), "/art/PACK.ZIP/GROUP");
  EXPECT_EQ(platform::lastPathPart("/art/PACK.ZIP/"), "PACK.ZIP");
  EXPECT_TRUE(platform::isArchiveName("old.lzh"));
  EXPECT_FALSE(platform::isArchiveName("ZIP"));
}

// A pipe named like art, like the description file, like a font or like a
// pack is passed over as a file that cannot be opened. The alarm ends the
// test should anything wait on a pipe after all.
TEST(Disk, PipesAreNeverOpened) {
  vorlan_test::TempDir dir("pipes");
  for (const char* name : {"X.ANS", "dra-view.dsc", "vrl-fnt1.bin", "PACK.ZIP"})
    ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
  ::alarm(20);
  platform::DiskState disk;
  disk.current = dir.str();
  platform::SequentialFile file;
  std::string error;
  EXPECT_FALSE(file.open(disk, "X.ANS", error));
  EXPECT_EQ(error, "not a regular file");
  EXPECT_FALSE(platform::readFileBytes(disk, "dra-view.dsc"));
  EXPECT_FALSE(platform::readFontFile(disk, dir.str(), "vrl-fnt1.bin"));
  EXPECT_TRUE(platform::changeDirectory(disk, "PACK.ZIP"));
  auto listing = platform::listDirectory(disk, ".", error);
  ASSERT_TRUE(listing) << error;
  for (const auto& entry : *listing) EXPECT_FALSE(entry.archive) << entry.name;
  EXPECT_FALSE(platform::readFileBytes(disk, "/dev/zero", 10));
  EXPECT_TRUE(platform::readFileBytes(disk, "/proc/self/exe", 10));  // a regular file
  ::alarm(0);
}

TEST(Disk, FileTailGivesTheLastBytesAndTheSize) {
  vorlan_test::TempDir dir("disk");
  const std::string path = dir.write("ART.ANS", "0123456789").string();
  struct Case {
    std::string path;
    std::size_t maxBytes;
    bool found;
    std::string bytes;
  } cases[] = {
      {path, 4, true, "6789"},
      {path, 100, true, "0123456789"},
      {path, 0, true, ""},
      {dir.write("EMPTY", "").string(), 10, true, ""},
      {(dir / "missing").string(), 10, false, ""},
      {dir.str(), 10, false, ""},    // a folder
      {"/dev/zero", 10, false, ""},  // a device has no end
  };
  platform::DiskState disk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.maxBytes));
    auto tail = platform::readFileTail(disk, c.path, c.maxBytes);
    ASSERT_EQ(tail.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(tail->bytes, c.bytes);
    EXPECT_EQ(tail->fileSize, c.path == path ? 10u : 0u);
  }
}

// Relative names are read from the working folder the system holds, even
// when its name cannot be had: deleted, it holds nothing (never the root's
// files); deeper than PATH_MAX, its files still open.
TEST(Disk, RelativeNamesComeFromTheWorkingFolderWhateverItsName) {
  const int home = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(home, 0);
  vorlan_test::TempDir dir("cwd");
  std::string error;
  platform::SequentialFile file;

  ASSERT_EQ(::mkdir((dir / "GONE").c_str(), 0700), 0);
  ASSERT_EQ(::chdir((dir / "GONE").c_str()), 0);
  ASSERT_EQ(::rmdir((dir / "GONE").c_str()), 0);
  {
    platform::DiskState disk;
    // A name every root holds.
    EXPECT_FALSE(file.open(disk, "etc/passwd", error));
    EXPECT_FALSE(platform::listDirectory(disk, "etc", error));
  }

  // Down a chain of folders until the path is longer than PATH_MAX.
  ASSERT_EQ(::chdir(dir.str().c_str()), 0);
  const std::string step(200, 'd');
  int depth = 0;
  for (std::size_t length = dir.str().size(); length < PATH_MAX + 200; length += step.size() + 1) {
    ASSERT_EQ(::mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
    ++depth;
  }
  {
    std::FILE* art = std::fopen("LOGO.ANS", "wb");
    ASSERT_NE(art, nullptr);
    std::fputs("art", art);
    std::fclose(art);
    platform::DiskState disk;
    EXPECT_TRUE(file.open(disk, "LOGO.ANS", error)) << error;
    file.close();
    EXPECT_TRUE(platform::changeDirectory(disk, "..") == std::nullopt);
    EXPECT_TRUE(file.open(disk, step + "/LOGO.ANS", error)) << error;
    file.close();
  }
  ::unlink("LOGO.ANS");
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::chdir(".."), 0);
    ::rmdir(step.c_str());
  }
  ASSERT_EQ(::fchdir(home), 0);
  ::close(home);
}

}  // namespace
