#include "platform/archive/zip_directory.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kRecordSignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kRecordSize = 46;

struct DirectoryPlace {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

// The ZIP64 end record, when the plain one has a field at its maximum.
bool readZip64End(const ReadAt& readAt, std::uint64_t fileSize, const std::uint8_t* locator,
                  DirectoryPlace& place) {
  if (littleEndian(locator, 4) != kZip64LocatorSignature) return false;
  std::uint64_t at = littleEndian(locator + 8, 8);
  std::uint8_t end[kZip64EndSize];
  if (at > fileSize || fileSize - at < kZip64EndSize || !readAt(at, kZip64EndSize, end)) {
    return false;
  }
  if (littleEndian(end, 4) != kZip64EndSignature) return false;
  place = {littleEndian(end + 32, 8), littleEndian(end + 40, 8), littleEndian(end + 48, 8)};
  return true;
}

std::optional<DirectoryPlace> findDirectory(const ReadAt& readAt, std::uint64_t fileSize) {
  std::size_t tailSize = static_cast<std::size_t>(
      std::min<std::uint64_t>(fileSize, 0xFFFF + kEndSize + kZip64LocatorSize));
  std::vector<std::uint8_t> tail(tailSize);
  if (tailSize < kEndSize || !readAt(fileSize - tailSize, tailSize, tail.data())) {
    return std::nullopt;
  }
  for (std::size_t at = tailSize - kEndSize + 1; at-- > 0;) {
    const std::uint8_t* end = tail.data() + at;
    if (littleEndian(end, 4) != kEndSignature) continue;
    DirectoryPlace place{littleEndian(end + 10, 2), littleEndian(end + 12, 4),
                         littleEndian(end + 16, 4)};
    // A field at its maximum may mean "see the ZIP64 record", or just that
    // many: a pack of exactly 65,535 entries needs no ZIP64 record.
    bool zip64 = place.entries == 0xFFFF || place.size == 0xFFFFFFFF || place.offset == 0xFFFFFFFF;
    if (zip64 && at >= kZip64LocatorSize &&
        littleEndian(end - kZip64LocatorSize, 4) == kZip64LocatorSignature &&
        !readZip64End(readAt, fileSize, end - kZip64LocatorSize, place)) {
      return std::nullopt;
    }
    return place;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ZipDirectory> readZipDirectory(const ReadAt& readAt, std::uint64_t fileSize,
                                             std::size_t maxRecords) {
  std::optional<DirectoryPlace> place = findDirectory(readAt, fileSize);
  if (!place || place->offset > fileSize || place->size > fileSize - place->offset ||
      place->size > kMaxZipDirectoryBytes) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(place->size));
  if (!bytes.empty() && !readAt(place->offset, bytes.size(), bytes.data())) return std::nullopt;

  ZipDirectory directory;
  directory.statedEntries = place->entries;
  std::size_t at = 0;
  while (directory.records.size() < std::min<std::uint64_t>(place->entries, maxRecords)) {
    if (bytes.size() - at < kRecordSize || littleEndian(&bytes[at], 4) != kRecordSignature) {
      return std::nullopt;
    }
    const std::uint8_t* record = &bytes[at];
    std::size_t nameLength = littleEndian(record + 28, 2);
    std::size_t rest = nameLength + littleEndian(record + 30, 2) + littleEndian(record + 32, 2);
    if (bytes.size() - at - kRecordSize < rest) return std::nullopt;
    ZipDirectoryRecord entry;
    entry.flags = static_cast<std::uint16_t>(littleEndian(record + 8, 2));
    entry.rawName.assign(reinterpret_cast<const char*>(record + kRecordSize), nameLength);
    entry.at = place->offset + at;
    entry.localHeader = littleEndian(record + 42, 4);
    directory.records.push_back(std::move(entry));
    at += kRecordSize + rest;
  }
  return directory;
}

}  // namespace platform
