// How the disk services reach the archive readers.
#pragma once

#include <string>

#include "platform/archive/archive_module.h"
#include "platform/disk.h"

namespace platform {

// The readers the disk uses: the ones it was given (disk.archiveReaders),
// else the archive module's, opened at the first call of a run. Nothing,
// with the reason in error, when the module cannot be had; a module that
// is missing stays missing for the rest of the run.
const ArchiveCalls* archiveReaders(DiskState& disk, std::string& error);

}  // namespace platform
