// The readers of archive.cpp as a table, for whoever calls them through one.
#include "platform/archive/archive_module.h"

namespace platform {

const ArchiveCalls& linkedArchiveReaders() {
  static constexpr ArchiveCalls kCalls = {openArchive, openArchiveBytes, openArchiveInside,
                                          readEntry};
  return kCalls;
}

}  // namespace platform
