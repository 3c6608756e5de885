// The file headers of a RAR 4 archive, walked to learn each file's CRC-32:
// libarchive checks it for packed files but not for stored ones.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/archive/read_at.h"

namespace platform {

struct RarFileHeader {
  std::uint64_t size = 0;            // unpacked
  std::optional<std::uint32_t> crc;  // unknown for a file split across volumes
  bool split = false;                // continued from or in another volume
};

// The first limit file headers, in archive order. The walk stops quietly at
// anything it cannot follow (not RAR 4, encrypted headers, a broken block),
// so the list may be shorter than the archive. cutShort is set when the
// walk found the file ending inside a block.
std::vector<RarFileHeader> readRarFileHeaders(const ReadAt& readAt, std::uint64_t fileSize,
                                              std::size_t limit, bool& cutShort);

}  // namespace platform
