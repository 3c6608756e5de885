// Reading the end of a file, where records about it are kept.
#include <gtest/gtest.h>

#include "platform/disk.h"
#include "support/temp_dir.h"

namespace {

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.maxBytes));
    auto tail = platform::readFileTail(c.path, c.maxBytes);
    ASSERT_EQ(tail.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(tail->bytes, c.bytes);
    EXPECT_EQ(tail->fileSize, c.path == path ? 10u : 0u);
  }
}

}  // namespace
