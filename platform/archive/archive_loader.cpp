// The functions of archive.h as the programs have them: each hands its call
// to the archive module, opened at the first archive (archive_module.h).
// A binary that links archive_readers ahead of platform (the readers' tests,
// fuzzers and benchmarks) takes the same functions from archive.cpp instead:
// each file defines the whole set, so the linker never takes this one too.
#include "platform/archive/archive.h"
#include "platform/archive/archive_module.h"
#include "platform/display/module_loader.h"

namespace platform {
namespace {

// The module's calls, or nothing with the reason in error. Opened once; a
// module that is missing stays missing for the rest of the run.
const ArchiveCalls* archiveCalls(std::string& error) {
  static std::string why;
  static const ArchiveCalls* calls = [] {
    auto entry = reinterpret_cast<ArchiveCallsEntry>(
        openModuleEntry(kArchiveModuleFile, kArchiveModuleEntry, why));
    return entry ? entry(ArchiveLayout{}, &why) : nullptr;
  }();
  if (!calls) error = why;
  return calls;
}

}  // namespace

void ArchiveHandleDeleter::operator()(ArchiveHandle* handle) const {
  // A handle is only ever made by the module, so its calls are there.
  std::string unused;
  archiveCalls(unused)->close(handle);
}

std::optional<Archive> openArchive(const std::string& path, std::string& error) {
  const ArchiveCalls* calls = archiveCalls(error);
  return calls ? calls->open(path, error) : std::nullopt;
}

std::optional<Archive> openArchiveBytes(std::string bytes, std::string& error) {
  const ArchiveCalls* calls = archiveCalls(error);
  return calls ? calls->openBytes(std::move(bytes), error) : std::nullopt;
}

std::optional<Archive> openArchiveInside(const Archive& outer, const ArchiveEntry& entry,
                                         std::string& error) {
  const ArchiveCalls* calls = archiveCalls(error);
  return calls ? calls->openInside(outer, entry, error) : std::nullopt;
}

bool readEntry(const Archive& archive, const ArchiveEntry& entry, std::size_t cap, EntryData& out,
               std::string& error) {
  const ArchiveCalls* calls = archiveCalls(error);
  if (!calls) {
    std::string().swap(out.bytes);
    out.cut = false;
    return false;
  }
  return calls->read(archive, entry, cap, out, error);
}

}  // namespace platform
