// Opens arbitrary bytes as an archive, lists it and reads every entry (with
// a 1 MB cap), opening those that are archives themselves: no pack may
// crash, hang or hold more than its caps allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/archive/archive.h"

namespace {

constexpr std::size_t kCap = 1 << 20;

void readAll(const platform::Archive& archive) {
  for (const platform::ArchiveEntry& entry : archive.entries) {
    if (entry.directory) continue;
    platform::EntryData data;
    std::string error;
    platform::readEntry(archive, entry, kCap, data, error);
    if (data.bytes.size() > kCap || data.bytes.capacity() > kCap + 32) std::abort();
    if (archive.depth < 2) {
      if (auto inner = platform::openArchiveInside(archive, entry, error)) readAll(*inner);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto archive =
      platform::openArchiveBytes(std::string(reinterpret_cast<const char*>(data), size), error);
  if (archive) {
    if (archive->entries.size() > platform::kMaxArchiveEntries) std::abort();
    readAll(*archive);
  }
  return 0;
}
