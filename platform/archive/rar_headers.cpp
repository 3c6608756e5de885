#include "platform/archive/rar_headers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

constexpr std::size_t kRar5Start = 8;
constexpr std::uint64_t kRar5MaxHeader = 2 << 20;  // as the format limits it
constexpr std::uint64_t kRar5File = 2;
constexpr std::uint64_t kRar5Encryption = 4;
constexpr std::uint64_t kRar5End = 5;
constexpr std::uint64_t kRar5HasExtra = 0x0001;
constexpr std::uint64_t kRar5HasData = 0x0002;
constexpr std::uint64_t kRar5Split = 0x0008 | 0x0010;
constexpr std::uint64_t kRar5Directory = 0x0001;
constexpr std::uint64_t kRar5HasTime = 0x0002;
constexpr std::uint64_t kRar5HasCrc = 0x0004;
constexpr std::uint64_t kRar5SizeUnknown = 0x0008;
constexpr std::uint64_t kRar5EncryptionRecord = 0x01;

// The fields of one RAR 5 header, read in order; any read past its end
// fails the header.
struct Rar5Fields {
  const std::uint8_t* at;
  const std::uint8_t* end;
  bool ok = true;

  std::uint64_t vint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at == end) break;
      std::uint8_t byte = *at++;
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return value;
    }
    ok = false;
    return 0;
  }
  std::uint64_t fixed(int bytes) {
    if (end - at < bytes) {
      ok = false;
      return 0;
    }
    std::uint64_t value = littleEndian(at, bytes);
    at += bytes;
    return value;
  }
  void skip(std::uint64_t bytes) {
    if (static_cast<std::uint64_t>(end - at) < bytes) {
      ok = false;
      return;
    }
    at += bytes;
  }
};

// The file header's own fields, and its extra area for an encryption record.
RarFileHeader rar5File(Rar5Fields& f, std::uint64_t flags, std::uint64_t extraSize) {
  RarFileHeader header;
  std::uint64_t fileFlags = f.vint();
  std::uint64_t size = f.vint();
  if ((fileFlags & kRar5SizeUnknown) == 0) header.size = size;
  f.vint();  // attributes
  if (fileFlags & kRar5HasTime) f.fixed(4);
  std::optional<std::uint32_t> crc;
  if (fileFlags & kRar5HasCrc) crc = static_cast<std::uint32_t>(f.fixed(4));
  f.vint();  // compression
  f.vint();  // host system
  f.skip(f.vint());
  header.split = (flags & kRar5Split) != 0;
  if (!header.split && (fileFlags & kRar5Directory) == 0) header.crc = crc;
  if (static_cast<std::uint64_t>(f.end - f.at) != extraSize) f.ok = false;
  while (f.ok && f.at < f.end) {
    std::uint64_t recordSize = f.vint();
    const std::uint8_t* recordStart = f.at;
    if (f.vint() == kRar5EncryptionRecord) header.encrypted = true;
    f.at = recordStart;
    f.skip(recordSize);
  }
  return header;
}

std::vector<RarFileHeader> readRar5FileHeaders(const ReadAt& readAt, std::uint64_t fileSize,
                                               std::size_t limit, bool& cutShort) {
  std::vector<RarFileHeader> headers;
  std::uint64_t at = kRar5Start;
  std::vector<std::uint8_t> bytes;
  while (headers.size() < limit) {
    // The CRC, then the header's size in at most three bytes.
    std::uint8_t start[7];
    std::size_t startSize = static_cast<std::size_t>(std::min<std::uint64_t>(7, fileSize - at));
    if (startSize < 5 || !readAt(at, startSize, start)) {
      cutShort = true;  // an archive ends with its end header
      break;
    }
    Rar5Fields sizeField{start + 4, start + startSize};
    std::uint64_t size = sizeField.vint();
    auto sizeLength = static_cast<std::uint64_t>(sizeField.at - (start + 4));
    if (!sizeField.ok || size == 0 || size > kRar5MaxHeader) break;
    std::uint64_t whole = 4 + sizeLength + size;
    if (whole > fileSize - at) {
      cutShort = true;
      break;
    }
    bytes.resize(static_cast<std::size_t>(whole));
    if (!readAt(at, bytes.size(), bytes.data())) break;
    if (crc32Of(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 4,
                                 bytes.size() - 4)) != littleEndian(bytes.data(), 4)) {
      break;  // a damaged header: libarchive says so itself
    }
    Rar5Fields f{bytes.data() + 4 + sizeLength, bytes.data() + bytes.size()};
    std::uint64_t type = f.vint();
    std::uint64_t flags = f.vint();
    std::uint64_t extraSize = (flags & kRar5HasExtra) ? f.vint() : 0;
    std::uint64_t dataSize = (flags & kRar5HasData) ? f.vint() : 0;
    if (!f.ok || type == kRar5Encryption) break;
    if (type == kRar5End) return headers;
    if (type == kRar5File) {
      RarFileHeader header = rar5File(f, flags, extraSize);
      if (!f.ok) break;
      headers.push_back(header);
    }
    at += whole;
    if (dataSize > fileSize - at) {
      cutShort = true;
      break;
    }
    at += dataSize;
  }
  return headers;
}

std::vector<RarFileHeader> readRar4FileHeaders(const ReadAt& readAt, std::uint64_t fileSize,
                                               std::size_t limit, bool& cutShort) {
  std::vector<RarFileHeader> headers;
  std::uint8_t block[kLargeFields];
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
      std::uint64_t size = littleEndian(block + 11, 4);
      if (flags & kLargeFile) {
        data |= littleEndian(block + 32, 4) << 32;
        size |= littleEndian(block + 36, 4) << 32;
      }
      header.size = size;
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

}  // namespace

std::vector<RarFileHeader> readRarFileHeaders(const ReadAt& readAt, std::uint64_t fileSize,
                                              std::size_t limit, bool& cutShort) {
  cutShort = false;
  std::uint8_t signature[kRar5Start];
  std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kRar5Start));
  if (!readAt(0, length, signature)) return {};
  std::string_view head(reinterpret_cast<const char*>(signature), length);
  if (head.starts_with(std::string_view("Rar!\x1A\x07\x01\x00", 8))) {
    return readRar5FileHeaders(readAt, fileSize, limit, cutShort);
  }
  if (head.starts_with(std::string_view("Rar!\x1A\x07\x00", 7))) {
    return readRar4FileHeaders(readAt, fileSize, limit, cutShort);
  }
  return {};
}

}  // namespace platform
