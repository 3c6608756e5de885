// The one entry of the archive module: the readers behind the table of
// archive_module.h.
#include "platform/archive/archive_module.h"

extern "C" const platform::ArchiveCalls* vorlan_archive_calls_2() {
  return &platform::linkedArchiveReaders();
}
