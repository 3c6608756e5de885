// Random access to an archive's bytes, for the few headers we read ourselves.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/archive/archive_readers.h"

namespace platform {

// Reads length bytes at offset into to; false when they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t length, std::uint8_t* to)>;

// The unsigned number in bytes (at most 8) at p, lowest byte first.
inline std::uint64_t littleEndian(const std::uint8_t* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// Calls use with random access to the source's bytes and their size. False
// when a host file cannot be opened.
bool withRandomAccess(const ArchiveSource& source,
                      const std::function<void(const ReadAt& readAt, std::uint64_t size)>& use);

}  // namespace platform
