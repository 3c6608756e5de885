// Zip packs: names as DOS wrote them, folders implied by paths, unsafe names
// left out, entries read whole or cut at the cap, and the errors that name
// their cause.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "platform/archive/archive.h"

#include "support/temp_dir.h"

namespace {

using archive_test::makeZip;
using archive_test::ZipMember;

platform::Archive open(const std::string& bytes) {
  std::string error;
  auto archive = platform::openArchiveBytes(bytes, error);
  EXPECT_TRUE(archive) << error;
  return archive ? std::move(*archive) : platform::Archive{};
}

std::vector<std::string> names(const platform::Archive& archive) {
  std::vector<std::string> out;
  for (const platform::ArchiveEntry& e : archive.entries) {
    out.push_back(e.name + (e.directory ? "/" : "") + (e.implied ? " (implied)" : ""));
  }
  return out;
}

const platform::ArchiveEntry& entry(const platform::Archive& archive, const std::string& name) {
  for (const platform::ArchiveEntry& e : archive.entries) {
    if (e.name == name) return e;
  }
  throw std::runtime_error("no entry " + name);
}

TEST(ZipArchive, ListsDosAndUtf8NamesWithTheFoldersTheirPathsImply) {
  platform::Archive archive = open(makeZip({
      {"ART\\JAN\\X.ANS", "x"},
      {"B\x82.ANS", "b"},
      {"\xC3\xA9t\xC3\xA9.ANS", "e", true},
      {"ART/JAN/", ""},  // named after the folder was implied: listed once
      {"MUSIC/", ""},
  }));
  EXPECT_EQ(names(archive),
            (std::vector<std::string>{"ART/ (implied)", "ART/JAN/ (implied)", "ART/JAN/X.ANS",
                                      "B\u00e9.ANS", "\u00e9t\u00e9.ANS", "MUSIC/"}));
  EXPECT_EQ(entry(archive, "B\u00e9.ANS").size, 1u);
  EXPECT_EQ(archive.refusedNames, 0u);
  EXPECT_EQ(archive.format, platform::ArchiveFormat::kZip);
}

TEST(ZipArchive, ANameMarkedUtf8ThatIsNotIsReadAsDosWroteIt) {
  platform::Archive archive = open(archive_test::makePlainZip(
      {{"B\x82.ANS", "b", true}, {"\xC3\xA9.ANS", "e", true}, {"OK.ANS", "ok"}}));
  EXPECT_EQ(names(archive), (std::vector<std::string>{"B\u00e9.ANS", "\u00e9.ANS", "OK.ANS"}));
  platform::EntryData data;
  std::string error;
  ASSERT_TRUE(platform::readEntry(archive, archive.entries[0], 10, data, error)) << error;
  EXPECT_EQ(data.bytes, "b");
}

TEST(ZipArchive, TheMostEntriesAZipCountsWithoutZip64AreAllKept) {
  std::vector<ZipMember> members(platform::kMaxArchiveEntries);
  for (std::size_t i = 0; i < members.size(); ++i) members[i].name = std::to_string(i);
  members.back().data = "last";
  platform::Archive archive = open(archive_test::makePlainZip(members));
  ASSERT_EQ(archive.entries.size(), platform::kMaxArchiveEntries);
  EXPECT_FALSE(archive.tooManyEntries);
  platform::EntryData data;
  std::string error;
  ASSERT_TRUE(platform::readEntry(archive, archive.entries.back(), 10, data, error)) << error;
  EXPECT_EQ(data.bytes, "last");
}

TEST(ZipArchive, NamesThatCouldLeaveTheFolderAreLeftOutAndCounted) {
  platform::Archive archive = open(makeZip({{"../EVIL.ANS", "x"},
                                            {"/ETC/X", "x"},
                                            {"C:\\AUTOEXEC.BAT", "x"},
                                            {"A//B.ANS", "x"},
                                            {"ART\\..\\..\\X.ANS", "x"},
                                            {"GOOD.ANS", "g"}}));
  EXPECT_EQ(names(archive), std::vector<std::string>{"GOOD.ANS"});
  EXPECT_EQ(archive.refusedNames, 5u);
}

TEST(ZipArchive, EntriesReadWholeOrCutAtTheCap) {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  platform::Archive archive =
      open(makeZip({{"STORED.ANS", text}, {"DEFLATED.ANS", text, false, true}, {"EMPTY.ANS", ""}}));
  for (const char* name : {"STORED.ANS", "DEFLATED.ANS"}) {
    platform::EntryData data;
    std::string error;
    ASSERT_TRUE(
        platform::readEntry(archive, entry(archive, name), platform::kDefaultEntryCap, data, error))
        << error;
    EXPECT_EQ(data.bytes, text);
    EXPECT_FALSE(data.cut);
    ASSERT_TRUE(platform::readEntry(archive, entry(archive, name), 1000, data, error)) << error;
    EXPECT_EQ(data.bytes, text.substr(0, 1000));
    EXPECT_TRUE(data.cut);
    EXPECT_LE(data.bytes.capacity(), 1000u + 32);
    ASSERT_TRUE(platform::readEntry(archive, entry(archive, name), text.size(), data, error));
    EXPECT_FALSE(data.cut) << "an entry exactly the cap is whole";
  }
  platform::EntryData data;
  std::string error;
  EXPECT_TRUE(platform::readEntry(archive, entry(archive, "EMPTY.ANS"), 10, data, error));
  EXPECT_TRUE(data.bytes.empty());
}

TEST(ZipArchive, ReadErrorsNameTheEntryAndTheCause) {
  std::string stored = makeZip({{"X.ANS", "some art"}});
  std::string badCrc = stored;
  archive_test::patchZipHeaders(badCrc, 14, 16, 4, 0xDEADBEEF);
  std::string method9 = stored;
  archive_test::patchZipHeaders(method9, 8, 10, 2, 9);
  std::string encrypted = stored;
  archive_test::patchZipHeaders(encrypted, 6, 8, 2, 1);
  // Headers that state less than the data holds, stored and deflated.
  std::string shortStored = stored;
  archive_test::patchZipHeaders(shortStored, 22, 24, 4, 4);
  std::string shortDeflated = makeZip({{"X.ANS", "some art", false, true}});
  archive_test::patchZipHeaders(shortDeflated, 22, 24, 4, 4);
  struct Case {
    std::string bytes;
    std::string error;
  };
  for (const Case& c :
       {Case{badCrc, "X.ANS is damaged (CRC error)"},
        Case{method9, "X.ANS uses compression method 9, which the viewer cannot read"},
        Case{encrypted, "X.ANS is encrypted"},
        Case{shortStored, "X.ANS is damaged (CRC check failed)"},
        Case{shortDeflated, "X.ANS is damaged (CRC check failed)"}}) {
    platform::Archive archive = open(c.bytes);
    ASSERT_EQ(archive.entries.size(), 1u);
    platform::EntryData data;
    std::string error;
    EXPECT_FALSE(platform::readEntry(archive, archive.entries[0], 100, data, error));
    EXPECT_EQ(error, c.error);
  }
  // Cut at the cap, a stored entry with a wrong CRC still gives its start.
  platform::Archive archive = open(badCrc);
  platform::EntryData data;
  std::string error;
  EXPECT_TRUE(platform::readEntry(archive, archive.entries[0], 4, data, error)) << error;
  EXPECT_EQ(data.bytes, "some");
  EXPECT_TRUE(open(encrypted).entries[0].encrypted);
}

TEST(ZipArchive, WhatIsNoArchiveSaysWhy) {
  std::string zip = makeZip({{"X.ANS", "x"}});
  struct Case {
    std::string bytes;
    std::string error;
  };
  for (const Case& c :
       {Case{"ZOO 2.10 Archive.\x1A", "ZOO archives cannot be opened"},
        Case{"\x60\xEA\x29\x00\x1E\x07\x01", "the archive is damaged (it is cut short)"},
        Case{"plain text", "not an archive the viewer can open"},
        Case{"", "not an archive the viewer can open"},
        Case{zip.substr(0, zip.size() / 2), "the archive is damaged (Not a zip archive)"}}) {
    std::string error;
    EXPECT_FALSE(platform::openArchiveBytes(c.bytes, error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(platform::openArchive("/no/such/pack.zip", error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(ZipArchive, OpensFromAHostFileAsFromBytes) {
  vorlan_test::TempDir dir("archive-host");
  auto path = dir.write("PACK.ZIP", makeZip({{"ART\\X.ANS", "art"}}));
  std::string error;
  auto archive = platform::openArchive(path, error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(names(*archive), (std::vector<std::string>{"ART/ (implied)", "ART/X.ANS"}));
  platform::EntryData data;
  ASSERT_TRUE(platform::readEntry(*archive, archive->entries[1], 100, data, error)) << error;
  EXPECT_EQ(data.bytes, "art");
}

TEST(ZipArchive, ArchivesInsideArchivesOpenDownToTheNestingLimit) {
  // An LHA pack in a zip in a zip ... five levels below the outermost.
  std::string pack = archive_test::makeLha(1, {{"DEEP.ANS", "deep"}});
  for (int level = 0; level < 5; ++level) pack = makeZip({{"PACK" + std::to_string(level), pack}});
  platform::Archive outer = open(pack);
  std::vector<platform::Archive> chain;
  std::string error;
  for (int depth = 1; depth <= platform::kMaxArchiveNesting; ++depth) {
    const platform::Archive& around = chain.empty() ? outer : chain.back();
    auto inner = platform::openArchiveInside(around, around.entries[0], error);
    ASSERT_TRUE(inner) << "depth " << depth << ": " << error;
    EXPECT_EQ(inner->depth, depth);
    chain.push_back(std::move(*inner));
  }
  EXPECT_FALSE(platform::openArchiveInside(chain.back(), chain.back().entries[0], error));
  EXPECT_EQ(error, "archives nested more than 4 deep cannot be opened");

  platform::Archive art = open(makeZip({{"X.ANS", "not a pack"}}));
  EXPECT_FALSE(platform::openArchiveInside(art, art.entries[0], error));
  EXPECT_EQ(error, "not an archive the viewer can open");
}

}  // namespace
