// The page links the archive readers in and loads no modules: a disk that
// was given no readers is given the linked ones.
#include "platform/archive/archive_loader.h"

namespace platform {

const ArchiveCalls* archiveReaders(DiskState& disk, std::string&) {
  if (disk.archiveReaders == nullptr) disk.archiveReaders = &linkedArchiveReaders();
  return disk.archiveReaders;
}

}  // namespace platform
