// What old RAR packs cost through our reader, and through libarchive where
// libarchive reads the same pack: listing 5,000 stored entries and reading
// every one, and unpacking one 20 MB stored entry; then our decoders alone
// (libarchive reads neither): a 5,000-entry pack of RAR 2.0 entries, the same
// as one solid stream, and 4 MB packed by RAR 2.0, as LZ and as audio. The
// packs are made as the tests make them. Prints the median wall time of
// seven runs; asserts nothing.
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

  struct Case {
    const char* pack;
    const char* what;
    bool both;
  } cases[] = {
      {"STORED.RAR", "5,000 stored entries, listed and read", true},
      {"BIG.RAR", "one 20 MB stored entry", true},
      {"PACKED.RAR", "5,000 RAR 2.0 entries, listed and read", false},
      {"SOLID.RAR", "5,000 RAR 2.0 entries in one solid stream", false},
      {"LZ.RAR", "4 MB packed by RAR 2.0 (LZ)", false},
      {"AUDIO.RAR", "4 MB packed by RAR 2.0 (audio, 2 channels)", false},
  };
  for (const Case& c : cases) {
    std::string path = (dir / c.pack).string();
    std::size_t bytes = 0;
    double mine = medianMillis([&] { bytes = ours(path); });
    std::printf("%-44s ours %8.1f ms (%zu bytes)", c.what, mine, bytes);
    if (c.both) {
      double theirs = medianMillis([&] { bytes = libarchive(path); });
      std::printf("   libarchive %8.1f ms (%zu bytes)", theirs, bytes);
    }
    std::printf("\n");
  }
  return 0;
}
