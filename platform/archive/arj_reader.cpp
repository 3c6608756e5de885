#include "platform/archive/arj_reader.h"

#include <algorithm>
#include <optional>

#include "platform/archive/arj_methods.h"
#include "platform/archive/capped_buffer.h"
#include "platform/archive/read_at.h"

namespace platform {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// ARJ never writes a basic header longer than this.
constexpr std::size_t kMaxBasicHeader = 2600;
// The fixed fields every basic header has, up to the host data.
constexpr std::size_t kFixedFields = 30;

constexpr unsigned kGarbled = 0x01;
constexpr unsigned kContinuesInNext = 0x04;
constexpr unsigned kContinuedFromLast = 0x08;

enum FileType : unsigned { kBinary = 0, kText = 1, kMainHeader = 2, kDirectory = 3 };
constexpr unsigned kDosHost = 0;

// One header as it stands in the archive.
struct Header {
  std::vector<std::uint8_t> basic;  // from the first-header size to the end of the comment
  std::uint64_t end = 0;            // where what follows it (its data) begins
  bool last = false;                // the empty header that ends the archive

  unsigned byte(std::size_t at) const { return basic[at]; }
  std::uint32_t word(std::size_t at) const {
    return static_cast<std::uint32_t>(littleEndian(&basic[at], 4));
  }
  // The file's name: the text that begins where the fixed part ends.
  std::string name() const {
    auto from = basic.begin() + byte(0);
    return std::string(from, std::find(from, basic.end(), 0));
  }
};

// Reads the header at `at`: the id, the basic header and its CRC-32, and the
// extended headers after it (none has ever been defined; they are passed
// over). Nothing, with the reason in why, when it is not whole and sound.
std::optional<Header> readHeader(const SourceReader& source, std::uint64_t at, std::string& why) {
  const std::string cut = "it is cut short";
  std::uint8_t lead[4];
  if (!source.read(at, sizeof lead, lead)) {
    why = cut;
    return std::nullopt;
  }
  std::size_t size = lead[2] | lead[3] << 8;
  if (lead[0] != 0x60 || lead[1] != 0xEA || size > kMaxBasicHeader) {
    why = "a header is damaged";
    return std::nullopt;
  }
  Header header;
  header.end = at + 4;
  if (size == 0) {
    header.last = true;
    return header;
  }
  header.basic.resize(size + 4);
  if (!source.read(header.end, header.basic.size(), header.basic.data())) {
    why = cut;
    return std::nullopt;
  }
  std::uint32_t stored = static_cast<std::uint32_t>(littleEndian(&header.basic[size], 4));
  header.basic.resize(size);
  std::string_view bytes(reinterpret_cast<const char*>(header.basic.data()), size);
  if (crc32Of(bytes) != stored || header.byte(0) < kFixedFields || header.byte(0) > size) {
    why = "a header is damaged";
    return std::nullopt;
  }
  header.end += size + 4;
  for (;;) {
    std::uint8_t length[2];
    if (!source.read(header.end, sizeof length, length)) {
      why = cut;
      return std::nullopt;
    }
    header.end += 2;
    std::uint64_t extended = length[0] | length[1] << 8;
    if (extended == 0) break;
    header.end += extended + 4;
  }
  if (header.end > source.size()) {
    why = cut;
    return std::nullopt;
  }
  return header;
}

std::uint64_t mainHeaderEnd(const SourceReader& source, std::string& error) {
  std::string why;
  std::optional<Header> main = readHeader(source, 0, why);
  if (main && (main->last || main->byte(6) != kMainHeader)) why = "no main header";
  if (!main || !why.empty()) {
    error = damagedArchiveMessage(why);
    return 0;
  }
  return main->end;
}

}  // namespace

std::unique_ptr<ArjReader> openArj(const ArchiveSource& source, std::string& error) {
  auto reader = std::make_unique<ArjReader>();
  if (!reader->source.open(source, error)) return nullptr;
  if (mainHeaderEnd(reader->source, error) == 0) return nullptr;
  return reader;
}

void listArj(ArjReader& reader, std::size_t limit, std::vector<ListedEntry>& entries, bool& more,
             std::string& damage) {
  more = false;
  reader.entries.clear();
  std::string ignored;
  std::uint64_t at = mainHeaderEnd(reader.source, ignored);
  for (;;) {
    std::optional<Header> header = readHeader(reader.source, at, damage);
    if (!header || header->last) return;
    if (reader.entries.size() == limit) {
      more = true;
      return;
    }
    ArjEntry entry;
    entry.flags = header->byte(4);
    entry.method = header->byte(5);
    entry.packedSize = header->word(12);
    entry.size = header->word(16);
    entry.crc = header->word(20);
    entry.dataOffset = header->end;
    at = entry.dataOffset + entry.packedSize;
    reader.entries.push_back(entry);
    // Volume labels and chapter marks name no file.
    unsigned type = header->byte(6);
    if (type != kBinary && type != kText && type != kDirectory) continue;
    ListedEntry listed;
    listed.rawName = header->name();
    listed.encoding = header->byte(3) == kDosHost ? NameEncoding::kCp437 : NameEncoding::kGuess;
    listed.directory = type == kDirectory;
    listed.encrypted = (entry.flags & kGarbled) != 0;
    listed.size = listed.directory ? 0 : entry.size;
    listed.index = reader.entries.size() - 1;
    entries.push_back(std::move(listed));
  }
}

bool readArj(const ArjReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::string& error) {
  out.clear();
  cut = false;
  const ArjEntry& entry = reader.entries.at(index);
  if ((entry.flags & kGarbled) != 0) {
    error = encryptedMessage(name);
    return false;
  }
  if ((entry.flags & (kContinuesInNext | kContinuedFromLast)) != 0) {
    error = otherVolumeMessage(name);
    return false;
  }
  if (entry.method > 4) {
    error = methodMessage(name, std::to_string(entry.method));
    return false;
  }
  std::size_t want = std::min<std::size_t>(entry.size, cap);
  std::uint64_t at = entry.dataOffset;
  const std::uint64_t end = entry.dataOffset + entry.packedSize;
  PackedInput packed = [&reader, &at, end](std::uint8_t* to, std::size_t most) {
    std::size_t got = reader.source.readSome(
        at, static_cast<std::size_t>(std::min<std::uint64_t>(most, end - at)), to);
    at += got;
    return got;
  };
  DecodeResult result = DecodeResult::kOk;
  if (entry.method == 0) {
    while (out.size() < want) {
      std::size_t piece = std::min(kChunk, want - out.size());
      makeRoom(out, piece, want);
      std::size_t had = out.size();
      out.resize(had + piece);
      std::size_t got = packed(reinterpret_cast<std::uint8_t*>(out.data() + had), piece);
      out.resize(had + got);
      if (got == 0) break;
    }
    if (out.size() < want) result = DecodeResult::kTruncated;
  } else {
    MsbBits bits(packed);
    result = entry.method == 4 ? arjFastest(bits, want, out) : arjHuffman(bits, want, out);
  }
  std::string why;
  if (result != DecodeResult::kOk) {
    why = end > reader.source.size()           ? "it is cut short"
          : result == DecodeResult::kTruncated ? "its data ends early"
                                               : "its data cannot be decoded";
  }
  return finishEntry(
      name, entry.size, cap, why, [&] { return crc32Of(out) == entry.crc; }, out, cut, error);
}

}  // namespace platform
