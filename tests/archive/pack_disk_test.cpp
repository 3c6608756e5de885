// The disk services walking into packs as into folders: listing, changing
// directory, opening and reading entries, and packs that cannot be read.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "platform/archive/archive_module.h"
#include "platform/disk.h"
#include "platform/pack_cache.h"
#include "platform/sequential_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using archive_test::makeZip;
using archive_test::Member;
using archive_test::ZipMember;

const std::string kLogo = "\x1b[1;33mLOGO\r\n\xdb\xdb\r\n";

class PackDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_.current = dir_.str();
    disk_.archiveReaders = &platform::linkedArchiveReaders();
  }

  std::vector<std::string> names(const std::string& path) {
    std::string error;
    auto listing = platform::listDirectory(disk_, path, error);
    EXPECT_TRUE(listing) << error;
    std::vector<std::string> out;
    if (!listing) return out;
    for (const auto& e : *listing)
      out.push_back(e.name + (e.directory ? "/" : "") + (e.archive ? " (pack)" : ""));
    return out;
  }
  std::string cd(const std::string& path) {
    auto problem = platform::changeDirectory(disk_, path);
    return problem ? *problem : platform::currentDirectory(disk_);
  }
  std::string read(const std::string& path) {
    auto bytes = platform::readFileBytes(disk_, path);
    return bytes ? *bytes : "(cannot be read)";
  }

  vorlan_test::TempDir dir_{"pack-disk"};
  platform::DiskState disk_;
};

TEST_F(PackDisk, ADeflatedPackIsWalkedAsAFolder) {
  std::string inner = makeZip({{"DEEP.ANS", "deep", false, true}});
  dir_.write("PACK.ZIP", makeZip({{"ART/LOGO.ANS", kLogo, false, true},
                                  {"README.TXT", "read me", false, true},
                                  {"INNER.ZIP", inner}}));
  const std::string pack = dir_.str() + "/PACK.ZIP";
  EXPECT_EQ(names("PACK.ZIP"),
            (std::vector<std::string>{"./", "../", "ART/", "README.TXT", "INNER.ZIP (pack)"}));
  EXPECT_EQ(names(dir_.str()), (std::vector<std::string>{"./", "../", "PACK.ZIP (pack)"}));

  EXPECT_EQ(cd("PACK.ZIP"), pack);
  EXPECT_EQ(cd("art"), pack + "/ART");  // names are found in any case, as DOS found them
  EXPECT_EQ(names("."), (std::vector<std::string>{"./", "../", "LOGO.ANS"}));
  EXPECT_EQ(read("LOGO.ANS"), kLogo);
  EXPECT_EQ(read("../README.TXT"), "read me");
  EXPECT_EQ(*platform::readFileBytes(disk_, "LOGO.ANS", 4), kLogo.substr(0, 4));
  platform::SequentialFile file;
  std::string error;
  ASSERT_TRUE(file.open(disk_, "LOGO.ANS", error)) << error;
  std::string bytes;
  for (int b = file.readByte(); b >= 0; b = file.readByte()) bytes += static_cast<char>(b);
  EXPECT_EQ(bytes, kLogo);

  // An archive in the archive is one more folder.
  EXPECT_EQ(read(pack + "/INNER.ZIP/DEEP.ANS"), "deep");
  EXPECT_EQ(cd("../INNER.ZIP"), pack + "/INNER.ZIP");
  EXPECT_EQ(cd(".."), pack);
  EXPECT_EQ(cd(".."), dir_.str());

  // Folders and files as the command line sees them.
  struct Case {
    std::string path;
    platform::PathKind kind;
  } cases[] = {
      {"PACK.ZIP", platform::PathKind::kFolder},
      {"PACK.ZIP/ART", platform::PathKind::kFolder},
      {"PACK.ZIP/INNER.ZIP", platform::PathKind::kFolder},
      {"PACK.ZIP/art/logo.ans", platform::PathKind::kFile},
      {"PACK.ZIP/NONE.ANS", platform::PathKind::kMissing},
      {"NONE", platform::PathKind::kMissing},
  };
  for (const Case& c : cases) {
    std::string spelt;
    EXPECT_EQ(platform::pathKind(disk_, c.path, spelt, error), c.kind) << c.path;
  }
  std::string spelt;
  platform::pathKind(disk_, "PACK.ZIP/art/logo.ans", spelt, error);
  EXPECT_EQ(spelt, pack + "/ART/LOGO.ANS");
}

TEST_F(PackDisk, EveryFormatAndPkzipMethodReads) {
  const std::string text = archive_test::legacyFixture("first.txt");
  dir_.write("OLD.LZH", archive_test::makeLha(1, {{"ART\\LOGO.ANS", kLogo}}));
  dir_.write("OLD2.LHA", archive_test::makeLha(2, {{"LOGO.ANS", kLogo}}));
  dir_.write("NEW.RAR", archive_test::makeRar({{"ART\\LOGO.ANS", kLogo}}));
  for (const char* legacy : {"shrink.zip", "reduce.zip", "implode.zip"})
    dir_.write(legacy, archive_test::legacyFixture(legacy));
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"OLD.LZH/ART/LOGO.ANS", kLogo}, {"OLD2.LHA/LOGO.ANS", kLogo},
      {"NEW.RAR/ART/LOGO.ANS", kLogo}, {"shrink.zip/FIRST.TXT", text},
      {"reduce.zip/first.txt", text},  {"implode.zip/first.txt", text},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.path), c.expected) << c.path;
}

// A pack is known by its first bytes whatever its name: with no extension,
// with a name of its own (LArc's .LZS, PMarc's .PMA, a volume's .A01) or
// misnamed. Inside a pack, a file with no extension is looked into too.
TEST_F(PackDisk, PacksAreKnownByTheirFirstBytes) {
  std::string lha = archive_test::packFixture("lharc113_lh1.lzh");
  dir_.write("OLDPACK", lha);
  dir_.write("LARC.LZS", archive_test::packFixture("larc333_lz5.lzs"));
  dir_.write("PM.PMA", archive_test::packFixture("pmarc2_pm2.pma"));
  dir_.write("VOLUME.A01", archive_test::packFixture("arj_volume_last.a01"));
  dir_.write("WRONG.ANS", archive_test::packFixture("7z_lzma2.7z"));
  dir_.write("NOTES", "no pack at all");
  dir_.write("OUTER.ZIP", makeZip({{"INNER", lha}, {"PLAIN", "plain text"}}));
  std::vector<std::string> listed = names(dir_.str());
  std::sort(listed.begin(), listed.end());  // the host's order is no order
  EXPECT_EQ(listed, (std::vector<std::string>{"../", "./", "LARC.LZS (pack)", "NOTES",
                                              "OLDPACK (pack)", "OUTER.ZIP (pack)", "PM.PMA (pack)",
                                              "VOLUME.A01 (pack)", "WRONG.ANS (pack)"}));
  EXPECT_EQ(names("OUTER.ZIP"), (std::vector<std::string>{"./", "../", "INNER (pack)", "PLAIN"}));
  const std::string gpl = read("OLDPACK/GPL-2");
  EXPECT_NE(gpl.find("GNU GENERAL PUBLIC LICENSE"), std::string::npos) << gpl.substr(0, 40);
  EXPECT_EQ(read("OUTER.ZIP/INNER/GPL-2"), gpl);
  EXPECT_EQ(read("LARC.LZS/GPL-2"), gpl);
  EXPECT_EQ(read("WRONG.ANS/NOTE.NFO").size(), 1000u);
  std::string spelt, error;
  for (const char* pack : {"OLDPACK", "OUTER.ZIP/INNER", "PM.PMA", "WRONG.ANS"})
    EXPECT_EQ(platform::pathKind(disk_, pack, spelt, error), platform::PathKind::kFolder) << pack;
  EXPECT_EQ(platform::pathKind(disk_, "NOTES", spelt, error), platform::PathKind::kFile);
}

TEST_F(PackDisk, APackThatCannotBeReadSaysWhyAndTheDirectoryStays) {
  std::string good = makeZip({{"A.ANS", "a"}});
  // Packs within packs, deeper than archives may nest.
  std::string nested = good;
  for (int level = 0; level < 5; ++level) nested = makeZip({{"IN.ZIP", nested}});
  dir_.write("DAMAGED.ZIP", good.substr(0, 30) + std::string(200, '\x55'));
  dir_.write("SHORT.ZIP", good.substr(0, good.size() / 2));
  dir_.write("OLD.ZOO", "ZOO 2.10 Archive.\x1A" + std::string(40, '\0'));
  std::string arj = archive_test::packFixture("method1.arj");
  arj[20] ^= 1;  // the main header no longer matches its CRC
  dir_.write("BAD.ARJ", arj);
  dir_.write("TEXT.ZIP", "just some text");
  dir_.write("NESTED.ZIP", nested);
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"DAMAGED.ZIP", "the archive is damaged"},
      {"SHORT.ZIP", "the archive is damaged"},
      {"OLD.ZOO", "ZOO archives cannot be opened"},
      {"BAD.ARJ", "the archive is damaged (a header is damaged)"},
      {"TEXT.ZIP", "not an archive the viewer can open"},
      {"NESTED.ZIP/IN.ZIP/IN.ZIP/IN.ZIP/IN.ZIP/IN.ZIP", "nested more than 4 deep"},
      {"NESTED.ZIP/NONE", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_NE(cd(c.path).find(c.reason), std::string::npos) << cd(c.path);
    EXPECT_EQ(platform::currentDirectory(disk_), dir_.str());
    std::string error;
    EXPECT_FALSE(platform::listDirectory(disk_, c.path, error));
  }
  // One level less is still a folder.
  EXPECT_EQ(names("NESTED.ZIP/IN.ZIP/IN.ZIP/IN.ZIP/IN.ZIP"),
            (std::vector<std::string>{"./", "../", "IN.ZIP (pack)"}));
}

TEST_F(PackDisk, AnEntryThatCannotBeReadIsAFileThatCannotBeOpened) {
  dir_.write("BAD.LZH",
             archive_test::makeLha(0, {{"GOOD.ANS", "good"}, {"BAD.ANS", "bad", false, true}}));
  EXPECT_EQ(read("BAD.LZH/GOOD.ANS"), "good");
  platform::OpenedFile file;
  std::string error;
  EXPECT_FALSE(platform::openFile(disk_, "BAD.LZH/BAD.ANS", file, error));
  EXPECT_NE(error.find("BAD.ANS"), std::string::npos) << error;
  EXPECT_FALSE(platform::openFile(disk_, "BAD.LZH/NONE.ANS", file, error));
  // The pack itself, opened as a file, is the host file.
  ASSERT_TRUE(platform::openFile(disk_, "BAD.LZH", file, error)) << error;
  EXPECT_TRUE(file.host);
}

// What an entry expands to is capped: reading stops there, as at a Ctrl-Z,
// and a pack too large to hold is refused with its reason.
TEST_F(PackDisk, EntriesAreCutAtTheCap) {
  dir_.write("BOMB.ZIP",
             makeZip({{"IN.ZIP", std::string(platform::kEntryCap + 1000, '\0'), false, true}}));
  platform::OpenedFile file;
  std::string error;
  ASSERT_TRUE(platform::openFile(disk_, "BOMB.ZIP/IN.ZIP", file, error, 1 << 20)) << error;
  EXPECT_TRUE(file.cut);
  EXPECT_EQ(file.entry.size(), std::size_t{1} << 20);
  EXPECT_NE(cd("BOMB.ZIP/IN.ZIP").find("too large to open as an archive"), std::string::npos);
}

TEST_F(PackDisk, APackChangedOnDiskIsReadAgain) {
  dir_.write("PACK.ZIP", makeZip({{"OLD.ANS", "old"}}));
  EXPECT_EQ(names("PACK.ZIP"), (std::vector<std::string>{"./", "../", "OLD.ANS"}));
  dir_.write("PACK.ZIP", makeZip({{"NEW.ANS", "new"}, {"TWO.ANS", "two"}}));
  EXPECT_EQ(names("PACK.ZIP"), (std::vector<std::string>{"./", "../", "NEW.ANS", "TWO.ANS"}));
  EXPECT_EQ(read("PACK.ZIP/TWO.ANS"), "two");
}

// The readers, counting the entries they unpack, in the order they do.
int unpacked = 0;
std::vector<std::string> unpackedNames;
bool countedRead(const platform::Archive& archive, const platform::ArchiveEntry& entry,
                 std::size_t cap, platform::EntryData& out, std::string& error) {
  ++unpacked;
  unpackedNames.push_back(entry.name);
  return platform::readEntry(archive, entry, cap, out, error);
}
const platform::ArchiveCalls kCountingReaders = {platform::openArchive, platform::openArchiveBytes,
                                                 platform::openArchiveInside, countedRead};

TEST_F(PackDisk, AnEntryIsUnpackedOnceForItsRecordItsViewAndItsRecordAgain) {
  disk_.archiveReaders = &kCountingReaders;
  dir_.write("PACK.ZIP", makeZip({{"A.ANS", kLogo, false, true}, {"B.ANS", "bee", false, true}}));
  unpacked = 0;
  auto tail = platform::readFileTail(disk_, "PACK.ZIP/A.ANS", 4);
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->bytes, "\xdb\xdb\r\n");
  platform::SequentialFile file;
  std::string error;
  ASSERT_TRUE(file.open(disk_, "PACK.ZIP/A.ANS", error)) << error;
  EXPECT_EQ(file.buffered(), kLogo);
  EXPECT_TRUE(platform::readFileTail(disk_, "PACK.ZIP/A.ANS", 4));
  EXPECT_EQ(unpacked, 1);
  // Another entry is another read, and the first is read again after it.
  EXPECT_EQ(read("PACK.ZIP/B.ANS"), "bee");
  EXPECT_EQ(read("PACK.ZIP/A.ANS"), kLogo);
  EXPECT_EQ(unpacked, 3);
  EXPECT_EQ(file.buffered(), kLogo);  // the view keeps its bytes meanwhile
}

TEST_F(PackDisk, AListingUnpacksRecordsOnlyWithinItsBudget) {
  disk_.archiveReaders = &kCountingReaders;
  const std::string big(600 << 10, 'x');
  dir_.write("PACK.ZIP", makeZip({{"A.ANS", big + "A", false, true},
                                  {"B.ANS", big + "B", false, true},
                                  {"HUGE.ANS", std::string(3 << 20, 'h'), false, true}}));
  platform::UnpackBudget budget{std::size_t{1} << 20, std::size_t{1} << 20};
  unpacked = 0;
  auto a = platform::readFileTail(disk_, "PACK.ZIP/A.ANS", 1, &budget);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->bytes, "A");
  // What is left of the budget holds neither the next entry nor a larger one.
  EXPECT_FALSE(platform::readFileTail(disk_, "PACK.ZIP/B.ANS", 1, &budget));
  EXPECT_FALSE(platform::readFileTail(disk_, "PACK.ZIP/HUGE.ANS", 1, &budget));
  EXPECT_EQ(unpacked, 1);
  // Viewed, an entry is read whatever the listing could afford.
  auto b = platform::readFileTail(disk_, "PACK.ZIP/B.ANS", 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->bytes, "B");
}

// LHA and RAR entries are reached going forward only: a listing that asks in
// its own sorted order still unpacks them in the pack's, once each.
TEST_F(PackDisk, AListingReadsTheEndsOfAStreamPackInItsOwnOrder) {
  disk_.archiveReaders = &kCountingReaders;
  dir_.write("PACK.LZH",
             archive_test::makeLha(1, {{"C.ANS", "see"}, {"B.ANS", "bee"}, {"A.ANS", "a"}}));
  platform::UnpackBudget budget;
  unpacked = 0;
  unpackedNames.clear();
  for (const char* name : {"A.ANS", "B.ANS", "C.ANS"}) {
    auto tail = platform::readFileTail(disk_, std::string("PACK.LZH/") + name, 2, &budget);
    ASSERT_TRUE(tail) << name;
    EXPECT_EQ(tail->bytes, std::string(name) == "A.ANS" ? "a" : "ee");
  }
  EXPECT_EQ(unpackedNames, (std::vector<std::string>{"C.ANS", "B.ANS", "A.ANS"}));
}

TEST_F(PackDisk, AFolderNamedLikeAFileIsEnteredAndTheFileStillReads) {
  dir_.write("PACK.ZIP", makeZip({{"X.ANS", "the file"}, {"X.ANS/Y.ANS", "inside"}}));
  EXPECT_EQ(read("PACK.ZIP/X.ANS"), "the file");
  EXPECT_EQ(read("PACK.ZIP/X.ANS/Y.ANS"), "inside");
  EXPECT_EQ(cd("PACK.ZIP/X.ANS"), dir_.str() + "/PACK.ZIP/X.ANS");
  EXPECT_EQ(names("."), (std::vector<std::string>{"./", "../", "Y.ANS"}));
}

TEST_F(PackDisk, NamesMatchInAnyCaseBeyondAscii) {
  dir_.write("PACK.ZIP", makeZip({{"\xC3\x89T\xC3\x89/\xD0\x96.ANS", "zhe", true},
                                  {"B\x82.ANS", "dos", false}}));
  struct Case {
    const char* path;
    const char* bytes;
  } cases[] = {
      {"PACK.ZIP/\xC3\xA9t\xC3\xA9/\xD0\xB6.ans", "zhe"},               // été/ж.ans
      {"pack.zip/\xC3\x89T\xC3\x89/\xD0\x96.ANS", "(cannot be read)"},  // the host keeps its case
      {"PACK.ZIP/B\xC3\x89.ANS", "dos"},               // BÉ.ANS for the CP437 name Bé.ANS
      {"PACK.ZIP/B\xC3\x88.ANS", "(cannot be read)"},  // È is another letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(read(c.path), c.bytes);
  }
}
// Packs inside a pack are held whole while they are kept; together they
// stay within a bound, however many are listed.
TEST_F(PackDisk, KeptPacksHoldBoundedMemory) {
  const std::string inner = makeZip({{"FILL.BIN", std::string(std::size_t{15} << 20, 'f')}});
  std::vector<ZipMember> members;
  for (int i = 0; i < 8; ++i)
    members.push_back({"P" + std::to_string(i) + ".ZIP", inner, false, true});
  dir_.write("OUTER.ZIP", makeZip(members));
  std::size_t most = 0;
  for (const ZipMember& m : members) {
    EXPECT_EQ(names("OUTER.ZIP/" + m.name), (std::vector<std::string>{"./", "../", "FILL.BIN"}));
    std::size_t held = 0;
    for (const auto& pack : disk_.packs) held += pack->archive.heldBytes;
    most = std::max(most, held);
  }
  EXPECT_LE(most, std::size_t{80} << 20);
  // The last listed stays kept.
  EXPECT_EQ(disk_.packs.back()->path, dir_.str() + "/OUTER.ZIP/P7.ZIP");
}
}  // namespace
