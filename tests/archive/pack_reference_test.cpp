// The packs of tests/data/packs (README there) read here entry by entry and
// held against Debian's lsar and unar, which read every format of the era:
// the same files, the same bytes. LHA of every method and header level, ARJ
// of methods 0 to 4 with comments and folders, 7-Zip of each method.
#include <stdio.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "platform/archive/archive.h"

namespace {

std::string packPath(const std::string& name) {
  return std::string(VORLAN_SOURCE_DIR) + "/tests/data/packs/" + name;
}

// What a command writes to its standard output; nothing when it fails.
std::optional<std::string> commandOutput(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  std::array<char, 65536> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    out.append(buffer.data(), n);
  return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

bool haveTheUnarchiver() { return std::system("command -v lsar >/dev/null 2>&1") == 0; }

// Every file of the pack (folders left out) with its bytes, as lsar names
// the entries and unar unpacks each by its index.
std::map<std::string, std::string> referenceFiles(const std::string& pack) {
  std::map<std::string, std::string> files;
  std::optional<std::string> listing = commandOutput("lsar '" + pack + "'");
  EXPECT_TRUE(listing) << "lsar cannot list " << pack;
  if (!listing) return files;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = listing->find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(listing->substr(at, end - at));
  // The first line names the pack and its format.
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const std::string& name = lines[index];
    if (name.empty() || name.back() == '/') continue;
    std::optional<std::string> bytes =
        commandOutput("unar -q -o - -i '" + pack + "' " + std::to_string(index - 1));
    EXPECT_TRUE(bytes) << "unar cannot unpack " << name << " of " << pack;
    files[name] = bytes.value_or("");
  }
  return files;
}

std::map<std::string, std::string> ourFiles(const std::string& pack, bool ended = true) {
  std::map<std::string, std::string> files;
  std::string error;
  auto archive = platform::openArchive(pack, error);
  EXPECT_TRUE(archive) << error;
  if (!archive) return files;
  if (ended) {
    EXPECT_EQ(archive->damage, "");
  }
  EXPECT_EQ(archive->refusedNames, 0u);
  for (const platform::ArchiveEntry& entry : archive->entries) {
    if (entry.directory) continue;
    platform::EntryData data;
    EXPECT_TRUE(platform::readEntry(*archive, entry, platform::kDefaultEntryCap, data, error))
        << error;
    EXPECT_EQ(data.bytes.size(), entry.size) << entry.name;
    files[entry.name] = data.bytes;
  }
  return files;
}

TEST(PackReference, EveryEntryIsWhatTheUnarchiverUnpacks) {
  if (!haveTheUnarchiver()) GTEST_SKIP() << "lsar and unar (package unar) are not installed";
  const char* packs[] = {
      // LHA: each method liblhasa reads, header levels 0 to 3, folders.
      "lharc113_lh1.lzh", "larc333_lz4.lzs", "larc333_lz5.lzs", "lha_amiga122_lh4.lzh",
      "lha213_lh5.lzh", "lha_amiga212_lh6.lzh", "lha_unix114i_h1_lh7.lzh", "lha_os2208_h3_lh5.lzh",
      "lha_os2208_subdir.lzh", "pmarc2_pm0.pma", "pmarc124_pm1.pma", "pmarc2_pm2.pma",
      "pmarc2_comment.pma",
      // ARJ: methods 0 to 4, folders, archive and file comments.
      "stored.arj", "method1.arj", "arj_m2_comments.arj", "arj_m3.arj", "method4.arj",
      "arj_m4_folder.arj",
      // 7-Zip.
      "7z_lzma2.7z", "7z_ppmd.7z", "7z_bzip2.7z", "7z_deflate.7z"};
  for (const char* name : packs) {
    SCOPED_TRACE(name);
    std::map<std::string, std::string> expected = referenceFiles(packPath(name));
    std::map<std::string, std::string> got = ourFiles(packPath(name));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got.size(), expected.size());
    for (const auto& [entry, bytes] : expected) {
      auto found = got.find(entry);
      ASSERT_NE(found, got.end()) << entry << " is not listed";
      EXPECT_TRUE(found->second == bytes) << entry << " differs";
    }
  }
}

// An entry larger than the cap is handed back cut there, its first bytes
// as they are, in no more memory than the cap.
TEST(PackReference, EveryReaderCutsAnEntryAtTheCap) {
  for (const char* name : {"stored.arj", "method1.arj", "method4.arj", "lharc113_lh1.lzh",
                           "lha213_lh5.lzh", "pmarc2_pm2.pma", "7z_lzma2.7z"}) {
    SCOPED_TRACE(name);
    std::string error;
    auto archive = platform::openArchiveBytes(archive_test::packFixture(name), error);
    ASSERT_TRUE(archive) << error;
    const platform::ArchiveEntry& entry = archive->entries.back();
    platform::EntryData whole, start;
    ASSERT_TRUE(platform::readEntry(*archive, entry, platform::kDefaultEntryCap, whole, error))
        << error;
    ASSERT_GT(whole.bytes.size(), 100u);
    ASSERT_TRUE(platform::readEntry(*archive, entry, 100, start, error)) << error;
    EXPECT_TRUE(start.cut);
    EXPECT_EQ(start.bytes, whole.bytes.substr(0, 100));
    EXPECT_LE(start.bytes.capacity(), 100u);
  }
}

// A pack spoilt anywhere, a byte changed or its end cut off, may lose
// entries or say why they cannot be read, but what it does hand back of an
// entry is what the whole pack holds: every entry is checked against its
// CRC, every header against its own where the format keeps one.
TEST(PackReference, SpoiltPacksNeverHandBackWrongBytes) {
  const char* packs[] = {
      "lharc113_lh1.lzh",   "larc333_lz5.lzs", "lha213_lh5.lzh", "lha_unix114i_h1_lh7.lzh",
      "unlha32_h2_lhx.lzh", "pmarc2_pm2.pma",  "method1.arj",    "arj_m2_comments.arj",
      "method4.arj",        "stored.arj",      "7z_lzma2.7z",    "7z_ppmd.7z"};
  for (const char* name : packs) {
    SCOPED_TRACE(name);
    const std::string whole = archive_test::packFixture(name);
    std::map<std::string, std::string> expected = ourFiles(packPath(name));
    for (std::size_t at = 0; at < whole.size(); at += 53) {
      SCOPED_TRACE(at);
      std::string flipped = whole;
      flipped[at] = static_cast<char>(flipped[at] ^ 0x24);
      for (const std::string& spoilt : {flipped, whole.substr(0, at)}) {
        std::string error;
        auto archive = platform::openArchiveBytes(spoilt, error);
        if (!archive) continue;
        for (const platform::ArchiveEntry& entry : archive->entries) {
          platform::EntryData data;
          auto known = expected.find(entry.name);
          if (entry.directory || known == expected.end() ||
              !platform::readEntry(*archive, entry, platform::kDefaultEntryCap, data, error)) {
            continue;
          }
          EXPECT_TRUE(data.bytes == known->second) << entry.name << " came back changed";
        }
      }
    }
  }
}

// The methods the unarchiver lacks (LArc's -lzs-, UNLHA32's -lhx-) are
// known by their text, the same licence as in the packs above, and checked
// against the CRC their headers give. The -lzs- pack was made by hand
// without the zero byte that ends an archive, and is noted as cut short.
TEST(PackReference, MethodsOnlyLiblhasaReads) {
  std::map<std::string, std::string> reference = ourFiles(packPath("lharc113_lh1.lzh"));
  ASSERT_EQ(reference.count("GPL-2"), 1u);
  for (const char* name : {"generated_lzs.lzs", "unlha32_h2_lhx.lzh"}) {
    SCOPED_TRACE(name);
    std::map<std::string, std::string> got =
        ourFiles(packPath(name), std::string(name) != "generated_lzs.lzs");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got.begin()->second == reference["GPL-2"]) << got.begin()->first;
  }
}

}  // namespace
