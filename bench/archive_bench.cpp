// What a person waits for in a pack: listing a 5 MB zip of a few hundred
// deflated entries, and opening one entry of 100 KB, with the archive
// library alone and through the disk services the viewer uses (a pack seen
// for the first time, and one kept open). The pack is made with libzip in a
// temporary folder. Prints the median wall time of 25 runs next to its
// goal; asserts nothing.
#include <zip.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/median_time.h"
#include "platform/archive/archive.h"
#include "platform/archive/archive_module.h"
#include "platform/disk.h"
#include "platform/sequential_file.h"

namespace {

// Text like ANSI art: escape codes and block characters, varied enough that
// deflate makes it only about half as long.
std::string artLike(std::size_t size, unsigned seed) {
  static const char kPieces[][8] = {"\x1b[1;3", "4m", "\xdb\xdb", "\xb0\xb1", "\xb2", " ",
                                    "\r\n",     "7m", "\xdc",     "\xdf",     "0;",   "m"};
  std::string out;
  while (out.size() < size) {
    seed = seed * 1103515245u + 12345u;
    out += kPieces[(seed >> 16) % 12];
    out += static_cast<char>('0' + (seed >> 8) % 64);
  }
  out.resize(size);
  return out;
}

double medianMillis(const std::function<void()>& run) { return bench::medianMillis(run, 25); }

}  // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("archive-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path pack = dir / "PACK.ZIP";

  std::vector<std::string> contents;
  for (unsigned i = 0; i < 260; ++i) contents.push_back(artLike(34000, i));
  contents.push_back(artLike(100 * 1024, 999));
  int error = 0;
  zip_t* zip = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (std::size_t i = 0; i < contents.size(); ++i) {
    std::string name = i + 1 == contents.size() ? "BIG.ANS" : "ART" + std::to_string(i) + ".ANS";
    zip_source_t* source = zip_source_buffer(zip, contents[i].data(), contents[i].size(), 0);
    zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_CP437);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  if (zip == nullptr || zip_close(zip) != 0) {
    std::fprintf(stderr, "cannot write %s\n", pack.c_str());
    return 1;
  }
  std::printf("pack: %zu entries, %.1f MB\n", contents.size(),
              static_cast<double>(fs::file_size(pack)) / (1 << 20));

  std::string failure;
  double listing = medianMillis([&] {
    auto archive = platform::openArchive(pack, failure);
    if (!archive) std::fprintf(stderr, "%s\n", failure.c_str());
  });
  auto archive = platform::openArchive(pack, failure);
  const platform::ArchiveEntry& big = archive->entries.back();
  double opening = medianMillis([&] {
    platform::EntryData data;
    if (!platform::readEntry(*archive, big, platform::kDefaultEntryCap, data, failure)) {
      std::fprintf(stderr, "%s\n", failure.c_str());
    }
  });

  // Through the disk services, as the browser lists a folder and the view
  // opens a file.
  std::string folder = pack.string();
  double listingFresh = medianMillis([&] {
    platform::DiskState fresh;
    fresh.archiveReaders = &platform::linkedArchiveReaders();
    if (!platform::listDirectory(fresh, folder, failure))
      std::fprintf(stderr, "%s\n", failure.c_str());
  });
  platform::DiskState disk;
  disk.archiveReaders = &platform::linkedArchiveReaders();
  double listingKept = medianMillis([&] {
    if (!platform::listDirectory(disk, folder, failure))
      std::fprintf(stderr, "%s\n", failure.c_str());
  });
  std::string entryPath = folder + "/BIG.ANS";
  std::size_t bytesRead = 0;
  auto openAndRead = [&](platform::DiskState& state) {
    platform::SequentialFile file;
    if (!file.open(state, entryPath, failure)) std::fprintf(stderr, "%s\n", failure.c_str());
    for (bytesRead = 0; file.readByte() >= 0;) ++bytesRead;
  };
  double openingFresh = medianMillis([&] {
    platform::DiskState fresh;
    fresh.archiveReaders = &platform::linkedArchiveReaders();
    openAndRead(fresh);
  });
  double openingKept = medianMillis([&] { openAndRead(disk); });

  std::printf("list the pack:             %6.2f ms (goal < 20 ms)\n", listing);
  std::printf("open a 100 KB entry:       %6.2f ms (goal < 10 ms)\n", opening);
  std::printf("disk services, pack not yet open:\n");
  std::printf("  list its root:           %6.2f ms (goal < 20 ms)\n", listingFresh);
  std::printf("  open and read the entry: %6.2f ms (goal < 10 ms)\n", openingFresh);
  std::printf("disk services, pack kept open:\n");
  std::printf("  list its root:           %6.2f ms (goal < 20 ms)\n", listingKept);
  std::printf("  open and read the entry: %6.2f ms (goal < 10 ms, %zu bytes)\n", openingKept,
              bytesRead);
  fs::remove_all(dir);
  return 0;
}
