// Drives the disk services over arbitrary bytes written as a pack: lists it,
// walks into every folder and every pack inside, changes directory there and
// back, and opens and reads every file, as the browser and the viewer would.
// No pack may crash, hang, or make them hold more than the caps allow.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/archive/archive_module.h"
#include "platform/disk.h"
#include "platform/sequential_file.h"

namespace {

constexpr std::size_t kCap = 1 << 20;
// Enough to reach every corner of a small pack, few enough to stay quick.
constexpr int kVisits = 400;

// The pack's file, in a folder of this process's own, removed at the end.
const std::string& packPath() {
  static char folder[] = "/tmp/pack-disk-fuzz-XXXXXX";
  static const std::string path = [] {
    if (::mkdtemp(folder) == nullptr) std::abort();
    std::atexit([] {
      std::remove((std::string(folder) + "/PACK.ZIP").c_str());
      ::rmdir(folder);
    });
    return std::string(folder) + "/PACK.ZIP";
  }();
  return path;
}

void walk(platform::DiskState& disk, const std::string& folder, int& visits) {
  std::string error;
  auto listing = platform::listDirectory(disk, folder, error);
  if (!listing) return;
  for (const platform::DirectoryEntry& entry : *listing) {
    if (entry.name == "." || entry.name == ".." || ++visits > kVisits) continue;
    std::string path = folder + "/" + entry.name;
    if (entry.directory || entry.archive) {
      if (!platform::changeDirectory(disk, path)) {
        platform::changeDirectory(disk, "..");
        if (platform::currentDirectory(disk) != folder) std::abort();
      }
      walk(disk, path, visits);
      continue;
    }
    platform::OpenedFile file;
    if (platform::openFile(disk, path, file, error, kCap) && file.entry.size() > kCap) std::abort();
    platform::readFileBytes(disk, path, 4096);
    platform::SequentialFile sequential;
    if (visits < 8 && sequential.open(disk, path, error)) {
      while (sequential.readByte() >= 0) {
      }
    }
    // Any file may be entered as a pack by a path that runs on past it.
    if (visits < 8) platform::listDirectory(disk, path + "/", error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = packPath();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  platform::DiskState disk;
  disk.archiveReaders = &platform::linkedArchiveReaders();
  int visits = 0;
  walk(disk, path, visits);
  return 0;
}
