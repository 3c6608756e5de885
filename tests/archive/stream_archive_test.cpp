// LHA, ARJ and RAR packs, made here by hand: listing, names, reading, the
// cap and the CRC, packs cut short, for each header kind.
#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "platform/archive/archive.h"

namespace {

using archive_test::Member;

struct Kind {
  std::string label;
  std::string (*make)(const std::vector<Member>&);
};

const Kind kKinds[] = {
    {"LHA level 0", [](const std::vector<Member>& m) { return archive_test::makeLha(0, m); }},
    {"LHA level 1", [](const std::vector<Member>& m) { return archive_test::makeLha(1, m); }},
    {"LHA level 2", [](const std::vector<Member>& m) { return archive_test::makeLha(2, m); }},
    {"RAR 4", [](const std::vector<Member>& m) { return archive_test::makeRar(m); }},
    {"RAR 5", archive_test::makeRar5},
    {"ARJ", archive_test::makeArj},
};

TEST(StreamArchive, ListsAndReadsEachHeaderKind) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.label);
    if (kind.label == "RAR 5") continue;  // its names are UTF-8, never CP437
    std::string error;
    auto archive = platform::openArchiveBytes(
        kind.make(
            {{"ART\\X.ANS", "hello art"}, {"B\x82.ANS", "xx"}, {"BAD.ANS", "yy", false, true}}),
        error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->format, kind.label[0] == 'L'   ? platform::ArchiveFormat::kLha
                               : kind.label[0] == 'A' ? platform::ArchiveFormat::kArj
                                                      : platform::ArchiveFormat::kRar);
    ASSERT_EQ(archive->entries.size(), 4u);
    EXPECT_TRUE(archive->entries[0].implied);
    EXPECT_EQ(archive->entries[0].name, "ART");
    EXPECT_EQ(archive->entries[1].name, "ART/X.ANS");
    EXPECT_EQ(archive->entries[1].size, 9u);
    EXPECT_EQ(archive->entries[2].name, "B\u00e9.ANS");
    EXPECT_TRUE(archive->damage.empty()) << archive->damage;

    platform::EntryData data;
    ASSERT_TRUE(platform::readEntry(*archive, archive->entries[1], 100, data, error)) << error;
    EXPECT_EQ(data.bytes, "hello art");
    EXPECT_FALSE(data.cut);
    ASSERT_TRUE(platform::readEntry(*archive, archive->entries[1], 5, data, error)) << error;
    EXPECT_EQ(data.bytes, "hello");
    EXPECT_TRUE(data.cut);
    EXPECT_FALSE(platform::readEntry(*archive, archive->entries[3], 100, data, error));
    EXPECT_TRUE(error.starts_with("BAD.ANS ")) << error;
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
  }
}

TEST(StreamArchive, RarUnicodeNamesAndFolders) {
  std::string error;
  auto archive = platform::openArchiveBytes(archive_test::makeRar({{"ART\\\xC3\x89"
                                                                    "COLE.ANS",
                                                                    "e"},
                                                                   {"ART", "", true}},
                                                                  true),
                                            error);
  ASSERT_TRUE(archive) << error;
  ASSERT_EQ(archive->entries.size(), 2u);
  EXPECT_EQ(archive->entries[0].name, "ART");
  EXPECT_TRUE(archive->entries[0].implied);
  EXPECT_EQ(archive->entries[1].name, "ART/\u00c9COLE.ANS");
}

TEST(StreamArchive, RarEntriesThatCannotBeWholeSayWhy) {
  const Kind* rars[] = {&kKinds[3], &kKinds[4]};
  struct Case {
    const char* label;
    Member member;
    const char* error;
  } cases[] = {
      {"a header that states more", {"X.ANS", "art", false, false, "", 300}, "X.ANS is damaged"},
      {"a header that states less", {"X.ANS", "art!", false, false, "", 2}, "X.ANS is damaged"},
      {"continued in the next volume",
       {"X.ANS", "art", false, false, "", -1, 0x02},
       "X.ANS continues in another volume"},
      {"continued from the last volume",
       {"X.ANS", "art", false, false, "", -1, 0x01},
       "X.ANS continues in another volume"},
      {"with a wrong CRC", {"X.ANS", "art", false, true}, "X.ANS is damaged"},
      {"encrypted", {"X.ANS", "art", false, false, "", -1, 0, true}, "X.ANS is encrypted"},
  };
  for (const Kind* kind : rars)
    for (const Case& c : cases) {
      SCOPED_TRACE(kind->label + ": " + c.label);
      if (c.member.encrypted && kind->label == "RAR 4") continue;  // RAR 4 marks it otherwise
      std::string error;
      auto archive = platform::openArchiveBytes(kind->make({c.member}), error);
      ASSERT_TRUE(archive) << error;
      // libarchive leaves out the later part of a RAR 5 file, which is as safe.
      if (archive->entries.empty() && c.member.rarFlags == 0x01) continue;
      ASSERT_EQ(archive->entries.size(), 1u);
      platform::EntryData data;
      EXPECT_FALSE(platform::readEntry(*archive, archive->entries[0], 1000, data, error));
      EXPECT_TRUE(error.starts_with(c.error)) << error;
      EXPECT_TRUE(data.bytes.empty());
    }
}

TEST(StreamArchive, SevenZipPasswordsAndCuts) {
  std::string error;
  auto archive = platform::openArchiveBytes(archive_test::packFixture("7z_encrypted.7z"), error);
  ASSERT_TRUE(archive) << error;
  ASSERT_EQ(archive->entries.size(), 1u);
  EXPECT_TRUE(archive->entries[0].encrypted);
  platform::EntryData data;
  EXPECT_FALSE(platform::readEntry(*archive, archive->entries[0], 100, data, error));
  EXPECT_EQ(error, "README.TXT is encrypted");

  EXPECT_FALSE(
      platform::openArchiveBytes(archive_test::packFixture("7z_encrypted_names.7z"), error));
  EXPECT_EQ(error, "the archive is encrypted");

  // The directory of a 7-Zip archive is at its end: without it nothing opens.
  std::string whole = archive_test::packFixture("7z_lzma2.7z");
  EXPECT_FALSE(platform::openArchiveBytes(whole.substr(0, whole.size() - 20), error));
  EXPECT_TRUE(error.starts_with("the archive is damaged (")) << error;
}

TEST(StreamArchive, AnUnknownLhaMethodIsNamed) {
  std::string error;
  auto archive = platform::openArchiveBytes(
      archive_test::makeLha(1, {{"Y.ANS", "packed", false, false, "-lh2-"}}), error);
  ASSERT_TRUE(archive) << error;
  platform::EntryData data;
  EXPECT_FALSE(platform::readEntry(*archive, archive->entries[0], 100, data, error));
  EXPECT_EQ(error, "Y.ANS uses compression method -lh2-, which the viewer cannot read");
}

TEST(StreamArchive, ABrokenOffPackKeepsTheEntriesBeforeTheBreak) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.label);
    std::string whole = kind.make({{"A.ANS", "aaaa"}, {"B.ANS", std::string(50, 'b')}});
    std::string error;
    auto archive = platform::openArchiveBytes(whole.substr(0, whole.size() - 30), error);
    ASSERT_TRUE(archive) << error;
    ASSERT_GE(archive->entries.size(), 1u);
    EXPECT_EQ(archive->entries[0].name, "A.ANS");
    platform::EntryData data;
    EXPECT_TRUE(platform::readEntry(*archive, archive->entries[0], 100, data, error)) << error;
    if (archive->entries.size() == 2) {
      EXPECT_FALSE(platform::readEntry(*archive, archive->entries[1], 100, data, error));
    } else {
      EXPECT_FALSE(archive->damage.empty());
    }
  }
}

TEST(StreamArchive, AnyCutShortPackSaysItIsDamaged) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.label);
    const Member a{"A.ANS", "aaaa"};
    std::string whole = kind.make({a, {"B.ANS", std::string(50, 'b')}});
    // Old RAR archives end with their last file, without the end block
    // (7 bytes) of later ones: those ends are no cut.
    const std::size_t rarEnds[] = {kind.make({a}).size() - 7, whole.size() - 7};
    for (std::size_t cut = 40; cut < whole.size(); ++cut) {
      SCOPED_TRACE(cut);
      if (kind.label == "RAR 4" && (cut == rarEnds[0] || cut == rarEnds[1])) continue;
      std::string error;
      auto archive = platform::openArchiveBytes(whole.substr(0, cut), error);
      if (!archive) continue;  // refused whole, with its reason
      EXPECT_FALSE(archive->damage.empty()) << archive->entries.size() << " entries";
    }
  }
}

TEST(StreamArchive, ListingStopsAtTheEntryLimit) {
  std::vector<Member> members;
  for (std::size_t i = 0; i < platform::kMaxArchiveEntries + 5; ++i) {
    members.push_back({"F" + std::to_string(i), "x"});
  }
  std::string error;
  auto archive = platform::openArchiveBytes(archive_test::makeLha(0, members), error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(archive->entries.size(), platform::kMaxArchiveEntries);
  EXPECT_TRUE(archive->tooManyEntries);
}

}  // namespace
