#include "platform/archive/entry_names.h"

#include <gtest/gtest.h>

namespace {

using platform::NameEncoding;
using namespace std::string_literals;

TEST(EntryNames, DosNamesBecomeUtf8PathsWithSlashes) {
  struct Case {
    std::string raw;
    NameEncoding encoding;
    std::string path;
    bool folder;
  };
  const Case cases[] = {
      {"ART\\JAN\\X.ANS", NameEncoding::kCp437, "ART/JAN/X.ANS", false},
      {"B\x82\xDB.ANS", NameEncoding::kCp437, "B\u00e9\u2588.ANS", false},
      {"\xC3\xA9t\xC3\xA9.ans", NameEncoding::kUtf8, "\u00e9t\u00e9.ans", false},
      {"\xC3\xA9t\xC3\xA9.ans", NameEncoding::kCp437, "\u251c\u2310t\u251c\u2310.ans", false},
      {"B\x82.ANS", NameEncoding::kUtf8, "B\u00e9.ANS", false},  // marked UTF-8, but is not
      {"\xC3\xA9.ANS", NameEncoding::kGuess, "\u00e9.ANS", false},
      {"B\x82.ANS", NameEncoding::kGuess, "B\u00e9.ANS", false},
      {"ART/", NameEncoding::kCp437, "ART", true},
      {"ART\\", NameEncoding::kCp437, "ART", true},
      {"./ART/./X.ANS", NameEncoding::kCp437, "ART/X.ANS", false},
      {"...ANS", NameEncoding::kCp437, "...ANS", false},
  };
  for (const Case& c : cases) {
    auto path = platform::entryPath(c.raw, c.encoding);
    ASSERT_TRUE(path) << c.raw;
    EXPECT_EQ(path->path, c.path) << c.raw;
    EXPECT_EQ(path->endsInSlash, c.folder) << c.raw;
  }
}

TEST(EntryNames, NamesThatLeaveTheFolderAreRefused) {
  std::string deep;
  for (int i = 0; i < 65; ++i) deep += "A/";
  const std::vector<std::string> refused = {"../X.ANS",
                                            "ART/../../X.ANS",
                                            "ART\\..\\X.ANS",
                                            "/ETC/PASSWD",
                                            "\\X.ANS",
                                            "C:\\X.ANS",
                                            "c:X.ANS",
                                            "ART//X.ANS",
                                            "",
                                            ".",
                                            "./",
                                            "A\0B"s,
                                            std::string(1025, 'A'),
                                            deep + "X"};
  for (const std::string& raw : refused) {
    EXPECT_FALSE(platform::entryPath(raw, NameEncoding::kCp437)) << raw;
  }
  EXPECT_TRUE(platform::entryPath(std::string(1024, 'A'), NameEncoding::kCp437));
}

}  // namespace
