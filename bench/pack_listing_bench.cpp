// What a folder in a pack costs to list as the browser lists it: its
// entries, then the SAUCE record at the end of each, unpacked within the
// listing's budget. Packs of 5,000 LHA, ARJ and RAR entries (stored, packed
// by RAR 2.0, and the same in one solid stream), and a zip whose entries each
// expand to far more than the budget. Prints the processor
// time of each next to its goal; asserts nothing.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_builders.h"
#include "archive/rar20_writer.h"
#include "platform/archive/archive_module.h"
#include "platform/disk.h"
#include "support/temp_dir.h"

namespace {

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Lists the pack's root and reads the record of every file in it, in order
// of name as the browser sorts them (not the pack's order); the processor
// seconds taken, and how many records were read.
double listLikeTheBrowser(const std::string& pack, int& records) {
  double start = cpuSeconds();
  platform::DiskState disk;
  disk.archiveReaders = &platform::linkedArchiveReaders();
  std::string error;
  auto listing = platform::listDirectory(disk, pack, error);
  if (!listing) std::fprintf(stderr, "%s: %s\n", pack.c_str(), error.c_str());
  std::vector<std::string> names;
  for (const auto& entry : listing ? *listing : std::vector<platform::DirectoryEntry>{}) {
    if (!entry.directory) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  platform::UnpackBudget budget;
  records = 0;
  for (const std::string& name : names) {
    if (platform::readFileTail(disk, pack + "/" + name, 128, &budget)) ++records;
  }
  return cpuSeconds() - start;
}

}  // namespace

int main() {
  vorlan_test::TempDir dir("pack-listing-bench");
  std::vector<archive_test::Member> members;
  for (int i = 0; i < 5000; ++i) {
    members.push_back({"ART" + std::to_string(i) + ".ANS", std::string(300, 'a') + "SAUCE00"});
  }
  dir.write("MANY.LZH", archive_test::makeLha(1, members));
  dir.write("MANY.ARJ", archive_test::makeArj(members));
  dir.write("MANY.RAR", archive_test::makeRar(members));
  std::vector<std::vector<archive_test::Rar20Block>> stream;
  for (const archive_test::Member& m : members) stream.push_back({{m.data}});
  std::vector<std::string> solid = archive_test::packRar20(stream);
  std::vector<archive_test::Member> packed = members, solidMembers = members;
  for (std::size_t i = 0; i < members.size(); ++i) {
    packed[i].packed = archive_test::packRar20({stream[i]})[0];
    solidMembers[i].packed = solid[i];
    if (i > 0) solidMembers[i].rarFlags = 0x10;  // goes on from the entry before
  }
  dir.write("PACKED.RAR", archive_test::makeRar(packed));
  dir.write("SOLID.RAR", archive_test::makeRar(solidMembers, false, 0x08));
  std::vector<archive_test::ZipMember> large;
  for (int i = 0; i < 40; ++i) {
    large.push_back(
        {"BIG" + std::to_string(i) + ".ANS", std::string(std::size_t{8} << 20, '\0'), false, true});
  }
  dir.write("LARGE.ZIP", archive_test::makeZip(large));

  struct Case {
    const char* pack;
    const char* goal;
  } cases[] = {{"MANY.LZH", "goal < 1 s"},  {"MANY.ARJ", "goal < 1 s"},
               {"MANY.RAR", "goal < 1 s"},  {"PACKED.RAR", "goal < 1 s"},
               {"SOLID.RAR", "goal < 1 s"}, {"LARGE.ZIP", "goal < 2 s"}};
  for (const Case& c : cases) {
    int records = 0;
    double seconds = listLikeTheBrowser((dir / c.pack).string(), records);
    std::printf("list %-10s and read %4d records: %6.3f s of processor time (%s)\n", c.pack,
                records, seconds, c.goal);
  }
  return 0;
}
