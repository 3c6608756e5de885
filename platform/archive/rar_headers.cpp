#include "platform/archive/rar_headers.h"

#include <cstring>

namespace platform {
namespace {

constexpr std::uint8_t kMainHeader = 0x73;
constexpr std::uint8_t kFileHeader = 0x74;
constexpr std::uint8_t kEndOfArchive = 0x7B;
constexpr unsigned kHasMore = 0x8000;    // a 32-bit size of data after the block follows
constexpr unsigned kLargeFile = 0x0100;  // 64-bit sizes
constexpr unsigned kSplit = 0x0003;      // continued from or in another volume
constexpr unsigned kEncryptedHeaders = 0x0080;
constexpr std::size_t kBlockStart = 7;   // CRC, type, flags, size
constexpr std::size_t kFileFields = 32;  // up to and with the file attributes
constexpr std::size_t kLargeFields = 40;

}  // namespace

std::vector<RarFileHeader> readRarFileHeaders(const ReadAt& readAt, std::uint64_t fileSize,
                                              std::size_t limit, bool& cutShort) {
  std::vector<RarFileHeader> headers;
  cutShort = false;
  std::uint8_t block[kLargeFields];
  if (fileSize < kBlockStart || !readAt(0, kBlockStart, block) ||
      std::memcmp(block, "Rar!\x1A\x07\x00", kBlockStart) != 0) {
    return headers;
  }
  std::uint64_t at = kBlockStart;
  while (headers.size() < limit) {
    // Old archivers end with the last file; a part of a block is a cut.
    if (fileSize - at < kBlockStart) {
      cutShort = at < fileSize;
      break;
    }
    if (!readAt(at, kBlockStart, block)) break;
    const unsigned type = block[2];
    const unsigned flags = static_cast<unsigned>(littleEndian(block + 3, 2));
    const std::uint64_t headerSize = littleEndian(block + 5, 2);
    if (type == kEndOfArchive) {
      cutShort = headerSize > fileSize - at;
      break;
    }
    if (headerSize < kBlockStart) break;
    if (type == kMainHeader && (flags & kEncryptedHeaders)) break;
    std::size_t want = type == kFileHeader  ? ((flags & kLargeFile) ? kLargeFields : kFileFields)
                       : (flags & kHasMore) ? kBlockStart + 4
                                            : kBlockStart;
    if (headerSize < want) break;
    if (fileSize - at < want || !readAt(at, want, block)) {
      cutShort = true;
      break;
    }
    std::uint64_t data = want > kBlockStart ? littleEndian(block + 7, 4) : 0;
    if (type == kFileHeader) {
      RarFileHeader header;
      header.size = littleEndian(block + 11, 4);
      if (flags & kLargeFile) {
        data |= littleEndian(block + 32, 4) << 32;
        header.size |= littleEndian(block + 36, 4) << 32;
      }
      header.split = (flags & kSplit) != 0;
      if (!header.split) header.crc = static_cast<std::uint32_t>(littleEndian(block + 16, 4));
      headers.push_back(header);
    }
    if (data > fileSize || headerSize + data > fileSize - at) {
      cutShort = true;
      break;
    }
    at += headerSize + data;
  }
  return headers;
}

}  // namespace platform
