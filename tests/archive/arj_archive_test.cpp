// ARJ packs as the format defines them beyond what the reference packs
// show: garbled files, files split across volumes, methods we do not know,
// and packed data cut short, each saying why in its own words.
#include <zlib.h>

#include <cstring>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "platform/archive/archive.h"
#include "platform/archive/arj_methods.h"
#include "platform/archive/arj_reader.h"

namespace {

using archive_test::packFixture;

platform::Archive open(const std::string& bytes) {
  std::string error;
  auto archive = platform::openArchiveBytes(bytes, error);
  EXPECT_TRUE(archive) << error;
  return archive ? std::move(*archive) : platform::Archive{};
}

const platform::ArchiveEntry* find(const platform::Archive& archive, const std::string& name) {
  for (const auto& entry : archive.entries)
    if (entry.name == name) return &entry;
  ADD_FAILURE() << name << " is not listed";
  return nullptr;
}

TEST(ArjArchive, GarbledAndSplitFilesSayWhy) {
  struct Case {
    const char* pack;
    const char* entry;
    const char* error;  // empty: it reads
  } cases[] = {
      {"arj_garbled.arj", "README.TXT", "README.TXT is encrypted"},
      {"arj_volume.arj", "NOTE.NFO", ""},
      {"arj_volume.arj", "ART/LOGO.ANS", "ART/LOGO.ANS continues in another volume"},
      {"arj_volume_last.a01", "ART/LOGO.ANS", "ART/LOGO.ANS continues in another volume"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pack) + " " + c.entry);
    platform::Archive archive = open(packFixture(c.pack));
    const platform::ArchiveEntry* entry = find(archive, c.entry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->encrypted, std::string(c.pack) == "arj_garbled.arj");
    platform::EntryData data;
    std::string error;
    bool read = platform::readEntry(archive, *entry, platform::kDefaultEntryCap, data, error);
    EXPECT_EQ(read, *c.error == '\0') << error;
    if (!read) {
      EXPECT_EQ(error, c.error);
    }
  }
}

// The basic header of the file header that follows the main header: where
// its bytes start (after the id and the size) and how many there are.
std::pair<std::size_t, std::size_t> firstFileHeader(const std::string& arj) {
  auto word = [&arj](std::size_t at) {
    return static_cast<unsigned char>(arj[at]) | static_cast<unsigned char>(arj[at + 1]) << 8;
  };
  std::size_t at = 4 + word(2) + 4 + 2;  // the main header, its CRC, no extended header
  return {at + 4, static_cast<std::size_t>(word(at + 2))};
}

TEST(ArjArchive, AMethodPastFourIsNamed) {
  std::string arj = packFixture("stored.arj");
  auto [basic, size] = firstFileHeader(arj);
  arj[basic + 5] = 7;
  std::uint32_t crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(arj.data() + basic), static_cast<uInt>(size)));
  for (int i = 0; i < 4; ++i) arj[basic + size + i] = static_cast<char>(crc >> (8 * i));
  platform::Archive archive = open(arj);
  ASSERT_EQ(archive.entries.size(), 1u);
  platform::EntryData data;
  std::string error;
  EXPECT_FALSE(platform::readEntry(archive, archive.entries[0], 100, data, error));
  EXPECT_EQ(error, "LICENSE uses compression method 7, which the viewer cannot read");
}

// A packed stream that ends early ends the decoding with kTruncated (or
// kCorrupt, where the missing bits make something no packer writes), never
// with bytes made up from nothing.
TEST(ArjMethods, PackedDataCutShortIsNeverTakenForWhole) {
  for (const char* pack : {"method1.arj", "arj_m3.arj", "method4.arj", "arj_m4_folder.arj"}) {
    SCOPED_TRACE(pack);
    std::string bytes = packFixture(pack);
    std::string error;
    auto reader = platform::openArj({"", std::make_shared<const std::string>(bytes)}, error);
    ASSERT_TRUE(reader) << error;
    std::vector<platform::ListedEntry> listed;
    bool more = false;
    std::string damage;
    platform::listArj(*reader, 100, listed, more, damage);
    const platform::ArjEntry& entry = reader->entries.back();
    auto packed = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + entry.dataOffset,
                            entry.packedSize);
    std::vector<std::size_t> cuts = {packed.size() - 1, packed.size()};
    for (std::size_t cut = 0; cut + 1 < packed.size(); cut += 7) cuts.push_back(cut);
    for (std::size_t cut : cuts) {
      SCOPED_TRACE(cut);
      platform::MsbBits in(packed.first(cut));
      std::string out;
      platform::DecodeResult result = entry.method == 4 ? platform::arjFastest(in, entry.size, out)
                                                        : platform::arjHuffman(in, entry.size, out);
      EXPECT_EQ(result == platform::DecodeResult::kOk, cut == packed.size());
      EXPECT_LE(out.size(), entry.size);
    }
  }
}

}  // namespace
