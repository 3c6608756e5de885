// The few facts of a zip's central directory that libzip keeps to itself:
// each entry's general-purpose flags (encryption, the implode variant, UTF-8
// names) and its name exactly as stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive/read_at.h"

namespace platform {

struct ZipDirectoryRecord {
  std::uint16_t flags = 0;
  std::string rawName;
  std::uint64_t at = 0;           // where the record lies in the file
  std::uint64_t localHeader = 0;  // where it says the entry's local header lies
};

struct ZipDirectory {
  std::uint64_t statedEntries = 0;          // what the end record says
  std::vector<ZipDirectoryRecord> records;  // in directory order, at most the limit asked for
};

// Directories larger than this are refused: they would list far more entries
// than are ever kept, and libzip holds the whole directory in memory.
constexpr std::uint64_t kMaxZipDirectoryBytes = 16u << 20;

// Finds the end record (ZIP64 too) in the last 64 KB of a file of fileSize
// bytes and reads up to maxRecords records of the directory it points to.
// Nothing when there is no end record, the directory lies outside the file,
// is too large, or its records are broken.
std::optional<ZipDirectory> readZipDirectory(const ReadAt& readAt, std::uint64_t fileSize,
                                             std::size_t maxRecords);

}  // namespace platform
