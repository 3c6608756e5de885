#include "platform/archive/rar_listing.h"

#include <algorithm>
#include <string_view>

#include "platform/archive/archive_readers.h"

namespace platform {
namespace {

constexpr std::string_view kRar4Signature("Rar!\x1A\x07\x00", 7);
constexpr std::string_view kRar13Signature("RE~^");

constexpr std::uint8_t kMainHeader = 0x73;
constexpr std::uint8_t kFileHeader = 0x74;
constexpr std::uint8_t kFirstBlock = 0x72;
constexpr std::uint8_t kEndOfArchive = 0x7B;
constexpr unsigned kHasMore = 0x8000;  // a 32-bit size of data after the block follows
constexpr std::size_t kBlockStart = 7;
constexpr std::size_t kMainFields = 13;  // up to an embedded archive comment
constexpr std::size_t kFileFields = 32;  // up to the name
constexpr unsigned kMainSolid = 0x0008;
constexpr unsigned kMainEncryptedHeaders = 0x0080;
constexpr unsigned kFileSplit = 0x0003;
constexpr unsigned kFileEncrypted = 0x0004;
constexpr unsigned kFileSolid = 0x0010;
constexpr unsigned kFileDictionary = 0x00E0;  // all set: a folder
constexpr unsigned kFileLarge = 0x0100;
constexpr unsigned kFileUnicode = 0x0200;
constexpr std::uint32_t kDosDirectory = 0x10;

constexpr std::size_t kRar13Main = 7;
constexpr std::size_t kRar13File = 21;

std::uint16_t crc16Of(const std::string& bytes, std::size_t from, std::size_t to) {
  return static_cast<std::uint16_t>(crc32Of(std::string_view(bytes).substr(from, to - from)) &
                                    0xFFFF);
}

void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone half of a pair
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// RAR's Unicode names: the plain name, a zero, then the name in UTF-16
// coded against it, two bits of flags a character: a low byte alone, a low
// byte under the name's common high byte, a whole character, or a run of the
// plain name's bytes (shifted by a correction). Without the zero the name is
// UTF-8 already.
std::string unicodeName(std::string_view field) {
  std::size_t zero = field.find('\0');
  if (zero == std::string_view::npos) return std::string(field);
  std::string_view plain = field.substr(0, zero);
  std::string_view coded = field.substr(zero + 1);
  std::string out;
  if (coded.empty()) return std::string(plain);
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(coded[i]); };
  const std::uint32_t high = at(0);
  std::size_t pos = 1;
  std::size_t made = 0;  // characters so far, to line runs up with the plain name
  unsigned flags = 0;
  int flagBits = 0;
  const std::size_t most = plain.size() + 256;
  while (pos < coded.size() && made < most) {
    if (flagBits == 0) {
      flags = at(pos++);
      flagBits = 8;
      if (pos >= coded.size()) break;
    }
    switch (flags >> 6) {
      case 0:
        appendUtf8(out, at(pos++));
        ++made;
        break;
      case 1:
        appendUtf8(out, at(pos++) | high << 8);
        ++made;
        break;
      case 2:
        if (pos + 1 >= coded.size()) return out;
        appendUtf8(out, at(pos) | std::uint32_t{at(pos + 1)} << 8);
        pos += 2;
        ++made;
        break;
      default: {
        unsigned length = at(pos++);
        std::uint8_t correction = 0;
        bool corrected = (length & 0x80) != 0;
        if (corrected) {
          if (pos >= coded.size()) return out;
          correction = at(pos++);
        }
        for (length = (length & 0x7F) + 2; length > 0 && made < plain.size(); --length, ++made) {
          std::uint8_t byte = static_cast<std::uint8_t>(plain[made]);
          appendUtf8(out,
                     corrected ? (static_cast<std::uint8_t>(byte + correction) | high << 8) : byte);
        }
        break;
      }
    }
    flags = (flags << 2) & 0xFF;
    flagBits -= 2;
  }
  return out;
}

bool isFolder(unsigned flags, unsigned host, std::uint32_t attributes) {
  if ((flags & kFileDictionary) == kFileDictionary) return true;
  if (host == 3) return (attributes & 0xF000) == 0x4000;  // Unix mode bits
  return (attributes & kDosDirectory) != 0;
}

// RAR 1.5 to 4: blocks from offset 7 on.
void walkRar4(const ReadAt& readAt, std::uint64_t fileSize, std::size_t limit,
              RarListing& listing) {
  std::uint64_t at = kBlockStart;
  bool sawMain = false;
  std::string block;
  while (true) {
    if (fileSize - at < kBlockStart) {
      // Old archivers end with their last file; a part of a block is a cut.
      if (at < fileSize) listing.damage = "it is cut short";
      return;
    }
    std::uint8_t start[kBlockStart];
    if (!readAt(at, kBlockStart, start)) {
      listing.damage = "it cannot be read";
      return;
    }
    const unsigned type = start[2];
    const unsigned flags = static_cast<unsigned>(littleEndian(start + 3, 2));
    const std::size_t headerSize = static_cast<std::size_t>(littleEndian(start + 5, 2));
    if (type == kEndOfArchive) return;
    if (headerSize < kBlockStart || type < kFirstBlock || type > kEndOfArchive ||
        (type == kFileHeader && headerSize < kFileFields) ||
        (type == kMainHeader && headerSize < kMainFields) ||
        ((flags & kHasMore) && headerSize < kBlockStart + 4)) {
      listing.damage = "a header cannot be read";
      return;
    }
    if (headerSize > fileSize - at) {
      listing.damage = "it is cut short";
      return;
    }
    block.resize(headerSize);
    if (!readAt(at, headerSize, reinterpret_cast<std::uint8_t*>(block.data()))) {
      listing.damage = "it cannot be read";
      return;
    }
    const auto* b = reinterpret_cast<const std::uint8_t*>(block.data());
    const auto storedCrc = static_cast<std::uint16_t>(littleEndian(b, 2));
    std::uint64_t data = (flags & kHasMore) ? littleEndian(b + 7, 4) : 0;

    if (type == kMainHeader) {
      // An old-style comment inside the header is left out of its CRC.
      if (crc16Of(block, 2, headerSize) != storedCrc &&
          crc16Of(block, 2, kMainFields) != storedCrc) {
        listing.damage = "Header CRC error";
        return;
      }
      sawMain = true;
      listing.solid = (flags & kMainSolid) != 0;
      if (flags & kMainEncryptedHeaders) {
        listing.encryptedHeaders = true;
        return;
      }
    } else if (type == kFileHeader) {
      const bool large = (flags & kFileLarge) != 0;
      const std::size_t nameAt = kFileFields + (large ? 8 : 0);
      const std::size_t nameSize = static_cast<std::size_t>(littleEndian(b + 26, 2));
      if (!sawMain || headerSize < nameAt || headerSize - nameAt < nameSize) {
        listing.damage = "a header cannot be read";
        return;
      }
      if (crc16Of(block, 2, headerSize) != storedCrc &&
          crc16Of(block, 2, nameAt + nameSize) != storedCrc) {
        listing.damage = "Header CRC error";
        return;
      }
      if (listing.entries.size() == limit) {
        listing.more = true;
        return;
      }
      RarEntry entry;
      entry.packedSize = data;
      entry.size = littleEndian(b + 11, 4);
      if (large) {
        entry.packedSize |= littleEndian(b + 32, 4) << 32;
        entry.size |= littleEndian(b + 36, 4) << 32;
      }
      data = entry.packedSize;
      entry.crc = static_cast<std::uint32_t>(littleEndian(b + 16, 4));
      entry.version = b[24];
      entry.method = b[25];
      entry.stored = entry.method == '0';
      std::string_view name(block.data() + nameAt, nameSize);
      if (flags & kFileUnicode) {
        entry.name = unicodeName(name);
        entry.encoding = NameEncoding::kUtf8;
      } else {
        entry.name = std::string(name);
      }
      entry.directory = isFolder(flags, b[15], static_cast<std::uint32_t>(littleEndian(b + 28, 4)));
      entry.encrypted = (flags & kFileEncrypted) != 0;
      entry.split = (flags & kFileSplit) != 0;
      // RAR 1.5 marked a solid archive in its main header alone.
      entry.solid = (flags & kFileSolid) != 0 ||
                    (listing.solid && entry.version < 20 && !listing.entries.empty());
      entry.packedAt = at + headerSize;
      if (data <= fileSize - entry.packedAt) listing.entries.push_back(std::move(entry));
    }
    if (data > fileSize - at - headerSize) {
      listing.damage = "it is cut short";
      return;
    }
    at += headerSize + data;
  }
}

// RAR 1.3 and 1.4: a 7-byte main header, then a 21-byte header before each
// file's data, with no CRCs of their own.
void walkRar13(const ReadAt& readAt, std::uint64_t fileSize, std::size_t limit,
               RarListing& listing) {
  std::uint8_t main[kRar13Main];
  if (!readAt(0, kRar13Main, main)) {
    listing.damage = "it is cut short";
    return;
  }
  listing.rar13 = true;
  listing.solid = (main[6] & 0x08) != 0;
  std::uint64_t at = littleEndian(main + 4, 2);
  std::string header;
  while (at < fileSize) {
    std::uint8_t b[kRar13File];
    if (fileSize - at < kRar13File || !readAt(at, kRar13File, b)) {
      listing.damage = "it is cut short";
      return;
    }
    const std::size_t headerSize = static_cast<std::size_t>(littleEndian(b + 10, 2));
    const std::size_t nameSize = b[19];
    if (headerSize < kRar13File + nameSize) {
      listing.damage = "a header cannot be read";
      return;
    }
    if (headerSize > fileSize - at) {
      listing.damage = "it is cut short";
      return;
    }
    if (listing.entries.size() == limit) {
      listing.more = true;
      return;
    }
    header.resize(nameSize);
    if (!readAt(at + kRar13File, nameSize, reinterpret_cast<std::uint8_t*>(header.data()))) {
      listing.damage = "it cannot be read";
      return;
    }
    RarEntry entry;
    entry.name = header;
    entry.packedSize = littleEndian(b, 4);
    entry.size = littleEndian(b + 4, 4);
    entry.crc = static_cast<std::uint32_t>(littleEndian(b + 8, 2));
    entry.directory = (b[16] & kDosDirectory) != 0;
    entry.encrypted = (b[17] & 0x04) != 0;
    entry.split = (b[17] & 0x03) != 0;
    entry.solid = listing.solid && !listing.entries.empty();
    entry.version = 15;
    entry.method = b[20];
    entry.stored = entry.method == 0;
    entry.packedAt = at + headerSize;
    if (entry.packedSize > fileSize - entry.packedAt) {
      listing.damage = "it is cut short";
      return;
    }
    at = entry.packedAt + entry.packedSize;
    listing.entries.push_back(std::move(entry));
  }
}

}  // namespace

bool isOldRar(const std::uint8_t* head, std::size_t length) {
  std::string_view h(reinterpret_cast<const char*>(head), length);
  return h.starts_with(kRar4Signature) || h.starts_with(kRar13Signature);
}

bool walkRar(const ReadAt& readAt, std::uint64_t fileSize, std::size_t limit, RarListing& listing) {
  listing = {};
  std::uint8_t head[kBlockStart] = {};
  std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kBlockStart));
  if (!readAt(0, length, head) || !isOldRar(head, length)) return false;
  if (head[0] == 'R' && head[1] == 'E') {
    walkRar13(readAt, fileSize, limit, listing);
    return listing.rar13;
  }
  walkRar4(readAt, fileSize, limit, listing);
  return listing.damage.empty() || !listing.entries.empty() || listing.encryptedHeaders;
}

}  // namespace platform
