#include "platform/archive/archive_loader.h"

#include "platform/module_loader.h"

namespace platform {
namespace {

// The module is opened once per process, whichever machine asks first.
const ArchiveCalls* moduleCalls(std::string& error) {
  static std::string why;
  static const ArchiveCalls* calls = [] {
    auto entry = reinterpret_cast<ArchiveCallsEntry>(
        openModuleEntry(kArchiveModuleFile, kArchiveModuleEntry, why));
    return entry ? entry() : nullptr;
  }();
  if (!calls) error = why;
  return calls;
}

}  // namespace

const ArchiveCalls* archiveReaders(DiskState& disk, std::string& error) {
  if (disk.archiveReaders == nullptr) disk.archiveReaders = moduleCalls(error);
  return disk.archiveReaders;
}

}  // namespace platform
