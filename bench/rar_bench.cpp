// What RAR packs cost through our reader, and through libarchive where
// libarchive reads the same pack: listing 5,000 stored entries and reading
// every one, and unpacking one 20 MB stored entry; our RAR 2.0 decoder alone
// (libarchive reads none of it): a 5,000-entry pack of RAR 2.0 entries, the
// same as one solid stream, and 4 MB packed by RAR 2.0, as LZ and as audio;
// our RAR 2.9 decoder on 4 MB packed as LZ, as PPMd and through the E8
// filter, each in a solid pack (ours) and in a plain one (libarchive's), and
// 5,000 RAR 2.9 entries in one solid stream. The packs are made as the tests
// make them. Prints the median wall time of seven runs and, for the 4 MB
// ones, MB/s; asserts nothing.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_builders.h"
#include "archive/rar20_writer.h"
#include "archive/rar29_writer.h"
#include "bench/median_time.h"
#include "platform/archive/archive.h"
#include "support/temp_dir.h"

namespace {

double medianMillis(const std::function<void()>& run) { return bench::medianMillis(run, 7); }

std::string artLike(std::size_t size, unsigned seed) {
  static const char* kPieces[] = {"\x1b[1;33m", "\xdb\xdb\xdb", " art ",   "\r\n", "\xb0\xb1\xb2",
                                  "pack ",      "vorlan ",      "\x1b[0m", "  ",   "GREETS TO "};
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size) {
    out += kPieces[random() % 10];
    out += static_cast<char>('0' + random() % 64);
  }
  out.resize(size);
  return out;
}

// Opens the pack and reads every entry; the bytes read.
std::size_t ours(const std::string& path) {
  std::string error;
  auto archive = platform::openArchive(path, error);
  if (!archive) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 0;
  }
  std::size_t total = 0;
  for (const platform::ArchiveEntry& entry : archive->entries) {
    platform::EntryData data;
    if (!entry.directory && platform::readEntry(*archive, entry, 64 << 20, data, error)) {
      total += data.bytes.size();
    } else if (!entry.directory) {
      std::fprintf(stderr, "%s\n", error.c_str());
    }
  }
  return total;
}

std::size_t libarchive(const std::string& path) {
  struct archive* a = archive_read_new();
  archive_read_support_format_rar(a);
  std::size_t total = 0;
  if (archive_read_open_filename(a, path.c_str(), 64 * 1024) == ARCHIVE_OK) {
    archive_entry* entry = nullptr;
    static char buffer[64 * 1024];
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
      la_ssize_t got = 0;
      while ((got = archive_read_data(a, buffer, sizeof buffer)) > 0) {
        total += static_cast<std::size_t>(got);
      }
    }
  }
  archive_read_free(a);
  return total;
}

}  // namespace

int main() {
  vorlan_test::TempDir dir("rar-bench");
  std::vector<archive_test::Member> stored;
  std::vector<archive_test::Member> packed;
  std::vector<std::vector<archive_test::Rar20Block>> stream;
  for (int i = 0; i < 5000; ++i) {
    std::string data = artLike(300, static_cast<unsigned>(i)) + "SAUCE00";
    stored.push_back({"ART" + std::to_string(i) + ".ANS", data});
    stream.push_back({{data}});
    packed.push_back(stored.back());
  }
  std::vector<std::string> solid = archive_test::packRar20(stream);
  std::vector<archive_test::Member> solidMembers = packed;
  for (std::size_t i = 0; i < packed.size(); ++i) {
    packed[i].packed = archive_test::packRar20({stream[i]})[0];
    solidMembers[i].packed = solid[i];
    if (i > 0) solidMembers[i].rarFlags = 0x10;
  }
  dir.write("STORED.RAR", archive_test::makeRar(stored));
  dir.write("PACKED.RAR", archive_test::makeRar(packed));
  dir.write("SOLID.RAR", archive_test::makeRar(solidMembers, false, 0x08));
  dir.write("BIG.RAR", archive_test::makeRar({{"BIG.BIN", artLike(20 << 20, 1)}}));
  const std::string lz = artLike(4 << 20, 2);
  archive_test::Member lzMember{"LZ.ANS", lz};
  lzMember.packed = archive_test::packRar20({{{lz}}})[0];
  std::string wave(4 << 20, '\0');
  for (std::size_t i = 0; i < wave.size(); ++i) {
    wave[i] = static_cast<char>(128 + (i / 2 * 7 % 90) - 45);
  }
  archive_test::Member audioMember{"SOUND.WAV", wave};
  audioMember.packed = archive_test::packRar20({{{wave, true, 2}}})[0];
  dir.write("LZ.RAR", archive_test::makeRar({lzMember}));
  dir.write("AUDIO.RAR", archive_test::makeRar({audioMember}));

  // RAR 2.9: each 4 MB entry alone in a plain pack, and marked as going on
  // from nothing in a solid one, which our decoder takes.
  auto rar29 = [&](const char* name, const archive_test::Rar29Block& block) {
    archive_test::Member m{"DATA.BIN", block.bytes};
    m.packed = archive_test::packRar29({{block}})[0];
    m.rarVersion = 29;
    dir.write(std::string("PLAIN-") + name, archive_test::makeRar({m}));
    m.rarFlags = 0x10;
    dir.write(std::string("SOLID-") + name, archive_test::makeRar({m}, false, 0x08));
  };
  archive_test::Rar29Block lz29;
  lz29.bytes = lz;
  rar29("LZ29.RAR", lz29);
  archive_test::Rar29Block ppmd29 = lz29;
  ppmd29.ppmd = true;
  ppmd29.order = 6;
  ppmd29.megabytes = 16;
  rar29("PPMD29.RAR", ppmd29);
  std::string code(4 << 20, '\0');
  std::mt19937 random(3);
  for (std::size_t i = 0; i < code.size(); ++i) {
    code[i] = i % 7 == 0 ? '\xE8' : static_cast<char>(i % 7 == 4 ? random() % 4 : random() % 16);
  }
  archive_test::Rar29Block e8;
  e8.bytes = code;
  for (std::size_t at = 0; at < code.size(); at += 0x20000) {
    e8.filters.push_back({archive_test::Rar29Filter::kE8, at, 0x20000});
  }
  rar29("E8.RAR", e8);
  std::vector<std::vector<archive_test::Rar29Block>> stream29;
  for (const std::vector<archive_test::Rar20Block>& entry : stream) {
    archive_test::Rar29Block b;
    b.bytes = entry[0].bytes;
    stream29.push_back({b});
  }
  std::vector<std::string> solid29 = archive_test::packRar29(stream29);
  std::vector<archive_test::Member> solid29Members = solidMembers;
  for (std::size_t i = 0; i < solid29Members.size(); ++i) {
    solid29Members[i].packed = solid29[i];
    solid29Members[i].rarVersion = 29;
  }
  dir.write("SOLID29.RAR", archive_test::makeRar(solid29Members, false, 0x08));

  // theirs: the pack libarchive reads the same data from, if any.
  struct Case {
    const char* pack;
    const char* what;
    const char* theirs;
  } cases[] = {
      {"STORED.RAR", "5,000 stored entries, listed and read", "STORED.RAR"},
      {"BIG.RAR", "one 20 MB stored entry", "BIG.RAR"},
      {"PACKED.RAR", "5,000 RAR 2.0 entries, listed and read", nullptr},
      {"SOLID.RAR", "5,000 RAR 2.0 entries in one solid stream", nullptr},
      {"LZ.RAR", "4 MB packed by RAR 2.0 (LZ)", nullptr},
      {"AUDIO.RAR", "4 MB packed by RAR 2.0 (audio, 2 channels)", nullptr},
      {"SOLID29.RAR", "5,000 RAR 2.9 entries in one solid stream", nullptr},
      {"SOLID-LZ29.RAR", "4 MB packed by RAR 2.9 (LZ)", "PLAIN-LZ29.RAR"},
      {"SOLID-PPMD29.RAR", "4 MB packed by RAR 2.9 (PPMd, order 6)", "PLAIN-PPMD29.RAR"},
      {"SOLID-E8.RAR", "4 MB packed by RAR 2.9 (LZ, E8 filter)", "PLAIN-E8.RAR"},
  };
  auto rate = [](std::size_t bytes, double millis) {
    return millis > 0 ? static_cast<double>(bytes) / (1 << 20) / (millis / 1000) : 0.0;
  };
  for (const Case& c : cases) {
    std::string path = (dir / c.pack).string();
    std::size_t bytes = 0;
    double mine = medianMillis([&] { bytes = ours(path); });
    std::printf("%-44s ours %8.1f ms (%zu bytes, %.1f MB/s)", c.what, mine, bytes,
                rate(bytes, mine));
    if (c.theirs != nullptr) {
      std::string other = (dir / c.theirs).string();
      double theirs = medianMillis([&] { bytes = libarchive(other); });
      std::printf("   libarchive %8.1f ms (%zu bytes, %.1f MB/s)", theirs, bytes,
                  rate(bytes, theirs));
    }
    std::printf("\n");
  }
  return 0;
}
