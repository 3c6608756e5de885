#include "platform/archive/zip_reader.h"

#include <cerrno>

#include "platform/archive/capped_buffer.h"
#include "platform/archive/patched_zip_source.h"
#include "platform/archive/pkzip_methods.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr std::size_t kChunk = 64 * 1024;

// Reads what f gives, up to limit bytes, into out. With exact set, it also
// reads on to the end, where libzip checks the CRC. False on a read error.
bool readFile(zip_file_t* f, std::size_t limit, bool exact, std::string& out, std::string& why) {
  out.clear();
  while (out.size() < limit) {
    std::size_t want = std::min(kChunk, limit - out.size());
    makeRoom(out, want, limit);
    std::size_t had = out.size();
    out.resize(had + want);
    zip_int64_t got = zip_fread(f, out.data() + had, want);
    out.resize(had + static_cast<std::size_t>(std::max<zip_int64_t>(got, 0)));
    if (got < 0) {
      why = zip_file_strerror(f);
      return false;
    }
    if (got == 0) break;
  }
  if (exact) {
    char probe = 0;
    if (zip_fread(f, &probe, 1) < 0) {
      why = zip_file_strerror(f);
      return false;
    }
  }
  return true;
}

// Methods 1 to 6 through our decoders, from the raw bytes libzip hands out.
bool readLegacy(ZipReader& reader, std::size_t index, const zip_stat_t& stat, std::size_t outSize,
                std::string& out, std::string& why) {
  zip_file_t* f = zip_fopen_index(reader.zip, index, ZIP_FL_COMPRESSED);
  if (f == nullptr) {
    why = zip_strerror(reader.zip);
    return false;
  }
  // No method stores a byte in more than about two and a quarter bytes of
  // input, so a longer stated packed size than this is never needed.
  std::size_t packedLimit = static_cast<std::size_t>(
      std::min<std::uint64_t>(stat.comp_size, std::uint64_t{outSize} * 3 + 65536));
  std::string packed;
  bool read = readFile(f, packedLimit, false, packed, why);
  zip_fclose(f);
  if (!read) return false;
  std::span<const std::uint8_t> in(reinterpret_cast<const std::uint8_t*>(packed.data()),
                                   packed.size());
  const std::uint16_t flags = reader.directory->records[index].flags;
  DecodeResult result = stat.comp_method == ZIP_CM_SHRINK ? unshrink(in, outSize, out)
                        : stat.comp_method == ZIP_CM_IMPLODE
                            ? explode(in, flags, outSize, out)
                            : unreduce(in, stat.comp_method - 1, outSize, out);
  if (result == DecodeResult::kTruncated) why = "its compressed data ends too soon";
  if (result == DecodeResult::kCorrupt) why = "its compressed data is corrupt";
  return result == DecodeResult::kOk;
}

// The flags of the names marked UTF-8 that are not, cleared in the central
// and the local headers: libzip refuses the whole archive over one of them,
// and we read them as CP437 in any case (entry_names.h).
BytePatches unmarkBadUtf8Names(const ZipDirectory& directory) {
  BytePatches patches;
  constexpr std::size_t kCentralFlags = 8 + 1;  // the flag's high byte in each header
  constexpr std::size_t kLocalFlags = 6 + 1;
  const auto high = static_cast<std::uint8_t>(~(kFlagUtf8 >> 8));
  for (const ZipDirectoryRecord& record : directory.records) {
    if ((record.flags & kFlagUtf8) == 0 || isUtf8(record.rawName)) continue;
    patches[record.at + kCentralFlags] = static_cast<std::uint8_t>((record.flags >> 8) & high);
    patches[record.localHeader + kLocalFlags] =
        static_cast<std::uint8_t>((record.flags >> 8) & high);
  }
  return patches;
}

}  // namespace

ZipReader::~ZipReader() {
  if (zip != nullptr) zip_discard(zip);
}

std::unique_ptr<ZipReader> openZip(const ArchiveSource& source, std::string& error) {
  auto reader = std::make_unique<ZipReader>();
  reader->source = source;
  withRandomAccess(source, [&reader](const ReadAt& readAt, std::uint64_t size) {
    reader->directory = readZipDirectory(readAt, size, SIZE_MAX);
  });
  BytePatches patches;
  if (reader->directory) patches = unmarkBadUtf8Names(*reader->directory);
  zip_error_t zipError;
  zip_error_init(&zipError);
  if (!patches.empty()) {
    zip_source_t* patched = patchedZipSource(source, std::move(patches), &zipError);
    if (patched != nullptr) {
      reader->zip = zip_open_from_source(patched, ZIP_RDONLY, &zipError);
      if (reader->zip == nullptr) zip_source_free(patched);
    }
  } else if (source.bytes) {
    zip_source_t* data =
        zip_source_buffer_create(source.bytes->data(), source.bytes->size(), 0, &zipError);
    if (data != nullptr) {
      reader->zip = zip_open_from_source(data, ZIP_RDONLY, &zipError);
      if (reader->zip == nullptr) zip_source_free(data);
    }
  } else {
    int code = 0;
    reader->zip = zip_open(source.path.c_str(), ZIP_RDONLY, &code);
    zip_error_set(&zipError, code, errno);
  }
  if (reader->zip == nullptr) {
    error = damagedArchiveMessage(zip_error_strerror(&zipError));
    zip_error_fini(&zipError);
    return nullptr;
  }
  zip_error_fini(&zipError);
  if (!reader->directory || reader->directory->statedEntries !=
                                static_cast<std::uint64_t>(zip_get_num_entries(reader->zip, 0))) {
    error = damagedArchiveMessage("its central directory cannot be read");
    return nullptr;
  }
  return reader;
}

void listZip(ZipReader& reader, std::size_t limit, std::vector<ListedEntry>& entries, bool& more) {
  const std::vector<ZipDirectoryRecord>& records = reader.directory->records;
  more = records.size() > limit;
  for (std::size_t i = 0; i < records.size() && i < limit; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_stat_index(reader.zip, i, 0, &stat);
    ListedEntry entry;
    entry.rawName = records[i].rawName;
    entry.encoding = (records[i].flags & kFlagUtf8) ? NameEncoding::kUtf8 : NameEncoding::kCp437;
    entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    entry.encrypted =
        (records[i].flags & kFlagEncrypted) != 0 ||
        ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    entry.directory =
        zip_file_get_external_attributes(reader.zip, i, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_DOS && (attributes & kDosDirectory) != 0;
    entry.index = i;
    entries.push_back(std::move(entry));
  }
}

bool readZip(ZipReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::string& error) {
  out.clear();
  cut = false;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (index >= reader.directory->records.size() ||
      zip_stat_index(reader.zip, index, 0, &stat) != 0) {
    error = damagedEntryMessage(name, "it is not in the archive's directory");
    return false;
  }
  if ((reader.directory->records[index].flags & kFlagEncrypted) != 0 ||
      stat.encryption_method != ZIP_EM_NONE) {
    error = encryptedMessage(name);
    return false;
  }
  cut = stat.size > cap;
  std::size_t limit = cut ? cap : static_cast<std::size_t>(stat.size);
  std::string why;
  bool read = false;
  if (stat.comp_method >= ZIP_CM_SHRINK && stat.comp_method <= ZIP_CM_IMPLODE) {
    read = readLegacy(reader, index, stat, limit, out, why);
    if (read && !cut && crc32Of(out) != stat.crc) {
      why = "CRC check failed";
      read = false;
    }
  } else if (stat.comp_method == ZIP_CM_STORE ||
             zip_compression_method_supported(stat.comp_method, 0)) {
    zip_file_t* f = zip_fopen_index(reader.zip, index, 0);
    if (f == nullptr) {
      why = zip_strerror(reader.zip);
    } else {
      read = readFile(f, limit, !cut, out, why);
      zip_fclose(f);
      if (read && out.size() < limit) {
        why = "it is shorter than its stated size";
        read = false;
      } else if (read && !cut && (stat.valid & ZIP_STAT_CRC) && crc32Of(out) != stat.crc) {
        // libzip checks the CRC only where the data ends, and stops at the
        // stated size: data longer than stated would pass cut.
        why = "CRC check failed";
        read = false;
      }
    }
  } else {
    error = methodMessage(name, std::to_string(stat.comp_method));
    return false;
  }
  if (!read) {
    out.clear();
    cut = false;
    error = damagedEntryMessage(name, why);
  }
  return read;
}

}  // namespace platform
