// The file headers of a RAR archive (RAR 4 or RAR 5), walked to learn what
// libarchive leaves unchecked: each file's CRC-32 (not checked for stored
// files), its stated size, whether it is split across volumes or encrypted,
// and whether the archive is cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/archive/read_at.h"

namespace platform {

struct RarFileHeader {
  std::optional<std::uint64_t> size;  // unpacked; RAR 5 may leave it unknown
  std::optional<std::uint32_t> crc;   // unknown for a file split across volumes
  bool split = false;                 // continued from or in another volume
  bool encrypted = false;
};

// The first limit file headers, in archive order. The walk stops quietly at
// anything it cannot follow (not RAR 4, encrypted headers, a broken block),
// so the list may be shorter than the archive. cutShort is set when the
// walk found the file ending inside a block (or, for RAR 5, before its end
// header).
std::vector<RarFileHeader> readRarFileHeaders(const ReadAt& readAt, std::uint64_t fileSize,
                                              std::size_t limit, bool& cutShort);

}  // namespace platform
