// The one entry of the archive module: the readers of archive.cpp behind
// the table of archive_module.h.
#include "platform/archive/archive_module.h"

namespace platform {
namespace {

void closeHandle(ArchiveHandle* handle) { ArchiveHandleDeleter()(handle); }

constexpr ArchiveCalls kCalls = {openArchive, openArchiveBytes, openArchiveInside, readEntry,
                                 closeHandle};

}  // namespace
}  // namespace platform

extern "C" const platform::ArchiveCalls* vorlan_archive_calls_1(
    const platform::ArchiveLayout& layout, std::string* error) {
  if (!(layout == platform::ArchiveLayout{})) {
    *error = "the archive module belongs to another build of this program";
    return nullptr;
  }
  return &platform::kCalls;
}
