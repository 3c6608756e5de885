#include "platform/archive/lhasa_reader.h"

#include <lhasa.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/archive/capped_buffer.h"
#include "platform/archive/pack_signature.h"

namespace platform {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// The methods liblhasa reads as directories and links: no data of their own.
constexpr const char* kDirectoryMethod = "-lhd-";

// A run of the archive's bytes as liblhasa reads it, from `at` to `end`.
struct Run {
  const SourceReader* source = nullptr;
  std::uint64_t at = 0;
  std::uint64_t end = 0;

  std::size_t take(void* to, std::size_t length) {
    std::uint64_t left = end > at ? end - at : 0;
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, left));
    std::size_t got = source->readSome(at, length, static_cast<std::uint8_t*>(to));
    at += got;
    return got;
  }
};

int readRun(void* handle, void* to, std::size_t length) {
  return static_cast<int>(
      static_cast<Run*>(handle)->take(to, std::min<std::size_t>(length, INT_MAX)));
}

int skipRun(void* handle, std::size_t bytes) {
  Run& run = *static_cast<Run*>(handle);
  if (run.end - run.at < bytes) {
    run.at = run.end;
    return 0;
  }
  run.at += bytes;
  return 1;
}

constexpr LHAInputStreamType kRunStream = {readRun, skipRun, nullptr};

std::size_t takePacked(void* to, std::size_t length, void* handle) {
  return static_cast<Run*>(handle)->take(to, length);
}

// liblhasa gives the names of DOS and the like in lower case when they are
// all upper case, as a Unix user would want them; we show them as stored.
// Such a name holds no upper-case letter afterwards, and the header's own
// bytes hold its last part as written: in upper case when it was.
void restoreDosCase(const LHAFileHeader& header, std::string& name) {
  switch (header.os_type) {
    case LHA_OS_TYPE_UNKNOWN:
    case LHA_OS_TYPE_MSDOS:
    case LHA_OS_TYPE_ATARI:
    case LHA_OS_TYPE_OS2: break;
    default: return;
  }
  if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return;
  auto upper = [](std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  };
  std::string_view trimmed(name);
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  std::string last = upper(std::string(trimmed.substr(trimmed.rfind('/') + 1)));
  std::string_view raw(reinterpret_cast<const char*>(header.raw_data), header.raw_data_len);
  if (!last.empty() && raw.find(last) != std::string_view::npos) name = upper(name);
}

std::string nameOf(const LHAFileHeader& header) {
  std::string name = header.path != nullptr ? header.path : "";
  if (header.filename != nullptr) name += header.filename;
  restoreDosCase(header, name);
  return name;
}

// Why the walk stopped where the next header should begin, or nothing when
// the archive ends there as it should: with a zero byte (a header that
// liblhasa could not read may begin with one too; its method tells it).
std::optional<std::string> whyTheWalkStopped(const SourceReader& source, std::uint64_t at) {
  const std::string cut = "it is cut short";
  if (at >= source.size()) return cut;
  std::uint8_t head[28] = {};
  std::size_t got = source.readSome(at, sizeof head, head);
  std::string_view bytes(reinterpret_cast<const char*>(head), got);
  if (got < 7 || packSignature(bytes) != PackKind::kLha) {
    if (head[0] == 0) return std::nullopt;
    return got < 7 ? cut : "a header is damaged";
  }
  if (got < 22) return cut;
  std::uint64_t length = head[0] + 2u;  // levels 0 and 1
  if (head[20] == 2) length = head[0] | head[1] << 8;
  if (head[20] == 3 && got >= 28) {
    length = head[24] | head[25] << 8 | head[26] << 16 | std::uint64_t{head[27]} << 24;
  }
  if (length > source.size() - at) return cut;
  return "a header is damaged";
}

}  // namespace

std::unique_ptr<LhaReader> openLha(const ArchiveSource& source, std::string& error) {
  auto reader = std::make_unique<LhaReader>();
  if (!reader->source.open(source, error)) return nullptr;
  return reader;
}

bool listLha(LhaReader& reader, std::size_t limit, std::vector<ListedEntry>& entries, bool& more,
             std::string& damage, std::string& error) {
  more = false;
  reader.entries.clear();
  Run run{&reader.source, 0, reader.source.size()};
  LHAInputStream* stream = lha_input_stream_new(&kRunStream, &run);
  LHAReader* lha = stream != nullptr ? lha_reader_new(stream) : nullptr;
  if (lha == nullptr) {
    if (stream != nullptr) lha_input_stream_free(stream);
    error = damagedArchiveMessage("out of memory");
    return false;
  }
  lha_reader_set_dir_policy(lha, LHA_READER_DIR_PLAIN);
  // The archive starts with a header (that is how it was known), and once
  // one is read liblhasa holds none of the bytes ahead: where the stream
  // stands is where the header's data begins.
  std::uint64_t next = 0;
  while (LHAFileHeader* header = lha_reader_next_file(lha)) {
    if (reader.entries.size() == limit) {
      more = true;
      break;
    }
    LhaEntry entry;
    entry.method.assign(header->compress_method, strnlen(header->compress_method, 5));
    entry.dataOffset = run.at;
    entry.packedSize = header->compressed_length;
    entry.size = header->length;
    entry.crc = header->crc;
    next = entry.dataOffset + entry.packedSize;
    reader.entries.push_back(entry);
    // A link stands for another file; there is nothing of its own to show.
    if (header->symlink_target != nullptr) continue;
    ListedEntry listed;
    listed.rawName = nameOf(*header);
    listed.encoding = NameEncoding::kGuess;
    listed.directory = entry.method == kDirectoryMethod;
    listed.size = listed.directory ? 0 : entry.size;
    listed.index = reader.entries.size() - 1;
    entries.push_back(std::move(listed));
  }
  lha_reader_free(lha);
  lha_input_stream_free(stream);
  if (more) return true;
  std::optional<std::string> why = whyTheWalkStopped(reader.source, next);
  if (why && reader.entries.empty()) {
    error = damagedArchiveMessage(*why);
    return false;
  }
  if (why) damage = *why;
  return true;
}

bool readLha(const LhaReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::string& error) {
  out.clear();
  cut = false;
  const LhaEntry& entry = reader.entries.at(index);
  std::string method = entry.method;
  LHADecoderType* type = lha_decoder_for_name(method.data());
  if (type == nullptr) {
    error = methodMessage(name, entry.method);
    return false;
  }
  Run packed{&reader.source, entry.dataOffset, entry.dataOffset + entry.packedSize};
  LHADecoder* decoder = lha_decoder_new(type, takePacked, &packed, entry.size);
  if (decoder == nullptr) {
    error = name + " cannot be read (out of memory)";
    return false;
  }
  std::uint64_t want = std::min<std::uint64_t>(entry.size, cap);
  while (out.size() < want) {
    std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, want - out.size()));
    makeRoom(out, piece, static_cast<std::size_t>(want));
    std::size_t had = out.size();
    out.resize(had + piece);
    std::size_t got =
        lha_decoder_read(decoder, reinterpret_cast<std::uint8_t*>(out.data() + had), piece);
    out.resize(had + got);
    if (got == 0) break;
  }
  std::uint16_t crc = lha_decoder_get_crc(decoder);
  lha_decoder_free(decoder);
  std::string why;
  if (out.size() < want) {
    why = packed.end > reader.source.size() ? "it is cut short" : "its data ends early";
  }
  return finishEntry(
      name, entry.size, cap, why, [&] { return crc == entry.crc; }, out, cut, error);
}

}  // namespace platform
