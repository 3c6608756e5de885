// Old RAR archives read by our own decoders: the fixture packs, packs made
// here with RAR 2.0 data written by rar20_writer, RAR 1.3/1.4 headers and
// solid streams; every entry held against what Debian's unar makes of the
// same pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "archive/archive_builders.h"
#include "archive/rar15_writer.h"
#include "archive/rar20_writer.h"
#include "archive/rar_checks.h"
#include "platform/archive/archive.h"

namespace {

namespace fs = std::filesystem;
using archive_test::expectContents;
using archive_test::Member;
using archive_test::noise;
using archive_test::oursOf;
using archive_test::Rar20Block;
using archive_test::sound;
using archive_test::textLike;
using archive_test::unarOf;

Member packed20(const std::string& name, const std::vector<Rar20Block>& blocks) {
  std::string data;
  for (const Rar20Block& b : blocks) data += b.bytes;
  Member m{name, data};
  m.packed = archive_test::packRar20({blocks})[0];
  return m;
}

TEST(OldRar, FixturePacksReadAsUnarReadsThem) {
  // unar gives up on the 7 packed bytes of FILE1.TXT ("Attempted to read
  // more data than was available"); its CRC-32 vouches for ours.
  expectContents(archive_test::rarFixture("rar15-comment.rar"),
                 {{"FILE1.TXT", "foooo\r\n"}, {"FILE2.TXT", "baaaar\r\n"}}, {"FILE1.TXT"});
  expectContents(archive_test::rarFixture("rar202-comment-nopsw.rar"),
                 {{"FILE1.TXT", "file1\r\n"}, {"FILE2.TXT", "file2\r\n"}});
}

TEST(OldRar, ASolidRar3PackReadsWhole) {
  std::string pack = archive_test::rarFixture("rar3-solid.rar");
  // Both entries hold the same 2048 bytes; the second is 14 bytes of
  // matches into the first.
  std::map<std::string, std::string> ours = oursOf(pack);
  ASSERT_EQ(ours.size(), 2u);
  EXPECT_EQ(ours["stest1.txt"].size(), 2048u) << ours["stest1.txt"].substr(0, 200);
  EXPECT_TRUE(ours["stest1.txt"] == ours["stest2.txt"]);
  if (auto theirs = unarOf(pack)) {
    EXPECT_TRUE(*theirs == ours);
  }
  // The second alone, read first, unpacks the first to reach it.
  std::string error;
  auto archive = platform::openArchiveBytes(pack, error);
  ASSERT_TRUE(archive) << error;
  platform::EntryData data;
  ASSERT_TRUE(platform::readEntry(*archive, archive->entries[1], 1 << 20, data, error)) << error;
  EXPECT_EQ(data.skipped, 2048u);
  EXPECT_TRUE(data.bytes == ours["stest2.txt"]);
}

// The fixtures' archive comments are packed by RAR 1.5 and 2.0: made into
// entries of their own, they try each decoder on data a real RAR wrote.
TEST(OldRar, CommentsPackedByRealRarUnpack) {
  struct Case {
    const char* file;
    int version;
    const char* text;
  } cases[] = {{"rar15-comment.rar", 15, "RARcomment -----"},
               {"rar202-comment-nopsw.rar", 20, "RARcomment"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string pack = archive_test::rarFixture(c.file);
    // The comment block follows the 13 bytes of the main header.
    const std::size_t at = 7 + 13;
    const std::size_t size =
        static_cast<unsigned char>(pack[at + 5]) | static_cast<unsigned char>(pack[at + 6]) << 8;
    Member m{"COMMENT.TXT", c.text};
    m.packed = pack.substr(at + 13, size - 13);
    m.rarVersion = c.version;
    expectContents(archive_test::makeRar({m}), {{"COMMENT.TXT", c.text}});
  }
}

// RAR 1.5's literals, flag bytes and run mode, over data that moves every
// rank code: text, all byte values, and noise.
TEST(OldRar, Rar15LiteralsReadAsUnarReadsThem) {
  std::string bytes;
  for (int round = 0; round < 40; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::map<std::string, std::string> contents = {{"TEXT.ANS", textLike(60000, 31)},
                                                       {"BYTES.BIN", bytes},
                                                       {"NOISE.BIN", noise(30000, 32)},
                                                       {"ONE.TXT", "x"}};
  std::vector<Member> members;
  for (const auto& [name, data] : contents) {
    Member m{name, data};
    m.packed = archive_test::packRar15Literals(data);
    m.rarVersion = 15;
    members.push_back(m);
  }
  expectContents(archive_test::makeRar(members), contents);
  EXPECT_EQ(oursOf(archive_test::makeRar13(members)), contents);
}

TEST(OldRar, Rar20PacksOfEveryCodeReadAsUnarReadsThem) {
  const std::string text = textLike(300000, 1);
  std::string far = noise(300000, 7);
  far += far.substr(10, 5000);  // distances past 256 KB
  const std::vector<std::pair<std::string, std::vector<Rar20Block>>> cases = {
      {"TEXT.ANS", {{text}}},
      {"NOISE.BIN", {{noise(5000, 2)}}},
      {"BLOCKS.ANS",
       {{text.substr(0, 20000)},
        {text.substr(20000, 30000)},
        {text.substr(0, 9000), false, 1, false}}},
      {"FAR.BIN", {{far}}},
      {"MONO.WAV", {{sound(20000, 1), true, 1}}},
      {"STEREO.WAV", {{sound(20000, 2), true, 2}, {sound(9000, 4), true, 4}}},
      {"MIXED.BIN", {{text.substr(0, 4000)}, {sound(7000, 3), true, 3}, {text.substr(100, 8000)}}},
      {"EMPTY.TXT", {}},
  };
  std::vector<Member> members;
  std::map<std::string, std::string> contents;
  for (const auto& [name, blocks] : cases) {
    members.push_back(blocks.empty() ? Member{name, ""} : packed20(name, blocks));
    contents[name] = members.back().data;
  }
  expectContents(archive_test::makeRar(members), contents);
}

TEST(OldRar, SolidRar20EntriesGoOnFromTheOnesBefore) {
  const std::string text = textLike(60000, 3);
  const std::vector<std::vector<Rar20Block>> entries = {
      {{text.substr(0, 30000)}},
      {{text.substr(5000, 30000)}},  // mostly matches into the entry before
      {{sound(4000, 2), true, 2}},
      {{text.substr(100, 20000)}, {text.substr(40000, 20000)}},
  };
  for (bool tablesAtEnd : {false, true}) {
    SCOPED_TRACE(tablesAtEnd ? "tables at the end of the entry before" : "tables at the start");
    std::vector<std::string> packed = archive_test::packRar20(entries, tablesAtEnd);
    std::vector<Member> members;
    std::map<std::string, std::string> contents;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::string data;
      for (const Rar20Block& b : entries[i]) data += b.bytes;
      Member m{"E" + std::to_string(i), data};
      m.packed = packed[i];
      if (i > 0) m.rarFlags = 0x10;  // goes on from the entry before
      members.push_back(m);
      contents[m.name] = data;
    }
    std::string pack = archive_test::makeRar(members, false, 0x08);
    // unar reads no tables sent ahead at an entry's end: the entries after
    // the first are ours alone to hold against.
    std::set<std::string> unarFails;
    if (tablesAtEnd) unarFails = {"E1", "E2", "E3"};
    expectContents(pack, contents, unarFails);

    // Out of order: each read finds its way through the entries before it.
    std::string error;
    auto archive = platform::openArchiveBytes(pack, error);
    ASSERT_TRUE(archive) << error;
    for (std::size_t i : {3u, 1u, 2u, 0u, 3u}) {
      platform::EntryData data;
      ASSERT_TRUE(platform::readEntry(*archive, archive->entries[i], 1 << 20, data, error))
          << error;
      EXPECT_TRUE(data.bytes == contents[members[i].name]) << i;
    }
  }
}

TEST(OldRar, AReadReachesASolidEntryOnlyWithinItsLead) {
  const std::string big = textLike(6 << 20, 5);
  std::vector<std::vector<Rar20Block>> entries = {{{big}}, {{"after the big one"}}};
  std::vector<std::string> packed = archive_test::packRar20(entries);
  Member first{"BIG", big}, second{"SMALL", "after the big one"};
  first.packed = packed[0];
  second.packed = packed[1];
  second.rarFlags = 0x10;
  std::string error;
  auto archive =
      platform::openArchiveBytes(archive_test::makeRar({first, second}, false, 0x08), error);
  ASSERT_TRUE(archive) << error;
  platform::EntryData data;
  // 4 MB of the 6 MB before it is all a read with a small cap may unpack...
  EXPECT_FALSE(platform::readEntry(*archive, archive->entries[1], 1000, data, error));
  EXPECT_EQ(error,
            "SMALL cannot be read (the entries before it in its solid stream are too large "
            "to unpack for it)");
  EXPECT_EQ(data.skipped, 4u << 20);
  // ...and the next read goes on from where that one stopped.
  ASSERT_TRUE(platform::readEntry(*archive, archive->entries[1], 1000, data, error)) << error;
  EXPECT_EQ(data.bytes, "after the big one");
  EXPECT_EQ(data.skipped, 2u << 20);
}

TEST(OldRar, ADamagedSolidEntryStopsTheStreamAfterIt) {
  const std::vector<std::vector<Rar20Block>> entries = {
      {{textLike(9000, 21)}}, {{textLike(9000, 22)}}, {{textLike(9000, 23)}}};
  std::vector<std::string> packed = archive_test::packRar20(entries);
  std::vector<Member> members;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Member m{"E" + std::to_string(i), entries[i][0].bytes};
    m.packed = packed[i];
    if (i > 0) m.rarFlags = 0x10;
    members.push_back(m);
  }
  members[1].packed.resize(members[1].packed.size() / 3);
  std::string error;
  auto archive = platform::openArchiveBytes(archive_test::makeRar(members, false, 0x08), error);
  ASSERT_TRUE(archive) << error;
  platform::EntryData data;
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(platform::readEntry(*archive, archive->entries[2], 1 << 20, data, error));
    EXPECT_EQ(error, "E2 cannot be read (an entry before it in its solid stream is damaged)");
    // Known from the first try, the second unpacks nothing to say so.
    if (round == 1) {
      EXPECT_EQ(data.skipped, 0u);
    }
  }
  EXPECT_TRUE(platform::readEntry(*archive, archive->entries[0], 1 << 20, data, error)) << error;
  EXPECT_FALSE(platform::readEntry(*archive, archive->entries[1], 1 << 20, data, error));
  EXPECT_TRUE(error.starts_with("E1 is damaged")) << error;
}

TEST(OldRar, Rar13PacksRead) {
  // FILE1.TXT of the RAR 1.5 fixture, packed by the method RAR 1.3 shares.
  // unar refuses these headers ("File is not fully supported"): the 16-bit
  // checksum of each file vouches for ours.
  std::string fixture = archive_test::rarFixture("rar15-comment.rar");
  Member packed{"FILE1.TXT", "foooo\r\n"};
  packed.packed = fixture.substr(fixture.find("FILE1.TXT") + 9 + 31, 7);
  std::string pack = archive_test::makeRar13(
      {{"ART\\LOGO.ANS", "\x1b[1mlogo"}, packed, {"EMPTY.TXT", ""}, {"ART", "", true}});
  std::string error;
  auto archive = platform::openArchiveBytes(pack, error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(archive->format, platform::ArchiveFormat::kRar);
  ASSERT_EQ(archive->entries.size(), 4u);
  EXPECT_EQ(archive->entries[0].name, "ART");
  EXPECT_EQ(archive->entries[1].name, "ART/LOGO.ANS");
  std::map<std::string, std::string> ours = oursOf(pack);
  EXPECT_EQ(ours["ART/LOGO.ANS"], "\x1b[1mlogo");
  EXPECT_EQ(ours["FILE1.TXT"], "foooo\r\n");
  EXPECT_EQ(ours["EMPTY.TXT"], "");
}

TEST(OldRar, EntriesThatCannotBeReadSayWhy) {
  std::vector<Rar20Block> blocks = {{textLike(5000, 9)}};
  Member good = packed20("GOOD.ANS", blocks);
  Member badCrc = good, cut = good, garbled = good, locked = good, split = good;
  badCrc.name = "CRC.ANS";
  badCrc.badCrc = true;
  cut.name = "CUT.ANS";
  cut.packed.resize(cut.packed.size() / 2);
  garbled.name = "GARBLED.ANS";
  for (std::size_t i = 40; i < garbled.packed.size(); i += 7) garbled.packed[i] ^= 0x55;
  locked.name = "LOCKED.ANS";
  locked.rarFlags = 0x04;
  split.name = "SPLIT.ANS";
  split.rarFlags = 0x02;
  Member rar13Bad{"OLD.ANS", "old art"};
  rar13Bad.badCrc = true;
  const std::map<std::string, std::string> expected = {
      {"CRC.ANS", "failed: CRC.ANS is damaged (CRC check failed)"},
      {"CUT.ANS", "failed: CUT.ANS is damaged"},
      {"GARBLED.ANS", "failed: GARBLED.ANS is damaged"},
      {"LOCKED.ANS", "failed: LOCKED.ANS is encrypted"},
      {"SPLIT.ANS", "failed: SPLIT.ANS continues in another volume"},
  };
  std::map<std::string, std::string> ours =
      oursOf(archive_test::makeRar({good, badCrc, cut, garbled, locked, split}));
  EXPECT_TRUE(ours["GOOD.ANS"] == good.data);
  for (const auto& [name, message] : expected) {
    EXPECT_TRUE(ours[name].starts_with(message)) << ours[name];
  }
  EXPECT_EQ(oursOf(archive_test::makeRar13({rar13Bad}))["OLD.ANS"],
            "failed: OLD.ANS is damaged (CRC check failed)");
}

TEST(OldRar, ACutShortPackKeepsWhatCameBefore) {
  Member a = packed20("A.ANS", {{textLike(3000, 11)}});
  Member b = packed20("B.ANS", {{textLike(3000, 12)}});
  std::string whole = archive_test::makeRar({a, b});
  std::string error;
  auto archive = platform::openArchiveBytes(whole.substr(0, whole.size() - 100), error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(archive->damage, "it is cut short");
  ASSERT_EQ(archive->entries.size(), 1u);
  platform::EntryData data;
  ASSERT_TRUE(platform::readEntry(*archive, archive->entries[0], 1 << 20, data, error)) << error;
  EXPECT_TRUE(data.bytes == a.data);
}

}  // namespace
