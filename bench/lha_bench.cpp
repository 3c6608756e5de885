// LHA packs read by our reader (liblhasa) and by libarchive's own LHA reader,
// which the viewer used before: listing each pack, and unpacking every entry
// of it, for the packs of tests/data/packs in the methods both read and a
// made pack of 5,000 stored entries. Prints the median processor time of
// each next to the other's; asserts nothing.
#include <archive.h>
#include <archive_entry.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_builders.h"
#include "platform/archive/archive.h"

namespace {

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The median milliseconds of runs, each repeating `work` often enough to
// take a measurable while.
double medianMillis(int repeats, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < 9; ++run) {
    double start = cpuSeconds();
    for (int i = 0; i < repeats; ++i) work();
    times.push_back((cpuSeconds() - start) * 1000 / repeats);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Our reader: the listing, then every file read whole.
std::size_t ours(const std::string& pack, bool unpack) {
  std::string error;
  auto archive = platform::openArchiveBytes(pack, error);
  if (!archive) {
    std::fprintf(stderr, "ours: %s\n", error.c_str());
    return 0;
  }
  std::size_t bytes = 0;
  for (const platform::ArchiveEntry& entry : archive->entries) {
    if (!unpack || entry.directory) continue;
    platform::EntryData data;
    if (!platform::readEntry(*archive, entry, platform::kDefaultEntryCap, data, error))
      std::fprintf(stderr, "ours: %s\n", error.c_str());
    bytes += data.bytes.size();
  }
  return unpack ? bytes : archive->entries.size();
}

// libarchive's LHA reader over the same bytes.
std::size_t theirs(const std::string& pack, bool unpack) {
  struct archive* reader = archive_read_new();
  archive_read_support_format_lha(reader);
  archive_read_open_memory(reader, pack.data(), pack.size());
  archive_entry* entry = nullptr;
  std::size_t count = 0;
  std::vector<char> buffer(64 * 1024);
  int result = ARCHIVE_OK;
  while ((result = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
    if (!unpack) {
      ++count;
      continue;
    }
    la_ssize_t got = 0;
    while ((got = archive_read_data(reader, buffer.data(), buffer.size())) > 0) count += got;
    if (got < 0) std::fprintf(stderr, "libarchive: %s\n", archive_error_string(reader));
  }
  if (result != ARCHIVE_EOF) std::fprintf(stderr, "libarchive: %s\n", archive_error_string(reader));
  archive_read_free(reader);
  return count;
}

}  // namespace

int main() {
  std::vector<archive_test::Member> members;
  for (int i = 0; i < 5000; ++i) {
    members.push_back({"ART" + std::to_string(i) + ".ANS", std::string(300, 'a') + "SAUCE00"});
  }
  struct Pack {
    std::string label;
    std::string bytes;
    int repeats;
  } packs[] = {
      {"lha213_lh5.lzh (-lh5-)", archive_test::packFixture("lha213_lh5.lzh"), 200},
      {"lha_amiga212_lh6.lzh (-lh6-)", archive_test::packFixture("lha_amiga212_lh6.lzh"), 200},
      {"lha_unix114i_h1_lh7.lzh (-lh7-)", archive_test::packFixture("lha_unix114i_h1_lh7.lzh"),
       200},
      {"5,000 stored entries (-lh0-)", archive_test::makeLha(1, members), 2},
  };
  std::printf("%-34s %21s %21s\n", "", "list (ms)", "unpack all (ms)");
  std::printf("%-34s %10s %10s %10s %10s\n", "pack", "ours", "libarchive", "ours", "libarchive");
  for (const Pack& pack : packs) {
    if (ours(pack.bytes, true) != theirs(pack.bytes, true) ||
        ours(pack.bytes, false) != theirs(pack.bytes, false)) {
      std::fprintf(stderr, "%s: the two readers disagree\n", pack.label.c_str());
    }
    double listOurs = medianMillis(pack.repeats, [&] { ours(pack.bytes, false); });
    double listTheirs = medianMillis(pack.repeats, [&] { theirs(pack.bytes, false); });
    double unpackOurs = medianMillis(pack.repeats, [&] { ours(pack.bytes, true); });
    double unpackTheirs = medianMillis(pack.repeats, [&] { theirs(pack.bytes, true); });
    std::printf("%-34s %10.3f %10.3f %10.3f %10.3f\n", pack.label.c_str(), listOurs, listTheirs,
                unpackOurs, unpackTheirs);
  }
  std::printf("(processor time, median of 9 runs; the 5,000-entry pack: goal < 1000 ms to list)\n");
  return 0;
}
