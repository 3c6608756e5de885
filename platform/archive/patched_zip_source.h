// A zip's bytes as libzip reads them, with a few bytes changed on the way:
// for the archives that libzip refuses over a flag that we read otherwise
// (a name marked UTF-8 that is not), so the rest of the pack is not lost.
#pragma once

#include <zip.h>

#include <cstdint>
#include <map>

#include "platform/archive/archive_readers.h"

namespace platform {

// Bytes to change: their offset in the archive, and the value read there.
using BytePatches = std::map<std::uint64_t, std::uint8_t>;

// A source for zip_open_from_source over the archive's bytes (a host file or
// bytes in memory) with patches applied; null, with error set, on failure.
zip_source_t* patchedZipSource(const ArchiveSource& source, BytePatches patches,
                               zip_error_t* error);

}  // namespace platform
