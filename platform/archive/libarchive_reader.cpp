#include "platform/archive/libarchive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <zlib.h>

#include "platform/archive/capped_buffer.h"
#include "platform/archive/rar_headers.h"

namespace platform {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// libarchive turns names into the multibyte form of the thread's locale
// (CP437 ones, and RAR's Unicode ones); under C.UTF-8 that is UTF-8, whatever
// locale the program runs in.
class Utf8Names {
 public:
  Utf8Names() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
    if (utf8_ != nullptr) previous_ = uselocale(utf8_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;
  ~Utf8Names() {
    if (utf8_ != nullptr) {
      uselocale(previous_);
      freelocale(utf8_);
    }
  }

 private:
  locale_t utf8_;
  locale_t previous_ = nullptr;
};

// One pass over the archive, from its first header.
class Pass {
 public:
  explicit Pass(const StreamReader& reader) : archive_(archive_read_new()) {
    if (reader.format == StreamFormat::kLha) {
      archive_read_support_format_lha(archive_);
    } else {
      archive_read_support_format_rar(archive_);
      archive_read_support_format_rar5(archive_);
    }
    // Names not marked Unicode are the DOS code page's.
    archive_read_set_options(archive_, "hdrcharset=CP437");
    const ArchiveSource& source = reader.source;
    int opened = source.bytes ? archive_read_open_memory(archive_, source.bytes->data(),
                                                         source.bytes->size())
                              : archive_read_open_filename(archive_, source.path.c_str(), kChunk);
    open_ = opened == ARCHIVE_OK;
  }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;
  ~Pass() { archive_read_free(archive_); }

  // The next header: 1, 0 at the end, -1 when it cannot be read.
  int next(archive_entry*& entry) {
    if (!open_) return -1;
    int result = archive_read_next_header(archive_, &entry);
    if (result == ARCHIVE_EOF) return 0;
    return result >= ARCHIVE_WARN ? 1 : -1;
  }
  std::string why() const {
    const char* text = archive_error_string(archive_);
    return text != nullptr ? text : "it cannot be read";
  }
  // Why an entry's data cannot be read, in the words the other formats use
  // where libarchive's own say the same.
  std::string readFailure(const std::string& name) const {
    std::string text = why();
    std::string format = archive_format_name(archive_) ? archive_format_name(archive_) : "";
    std::size_t method = format.rfind(' ');
    if (text.starts_with("Unsupported") && format.starts_with("lha") &&
        method != std::string::npos) {
      return methodMessage(name, format.substr(method + 1));
    }
    return name + " cannot be read (" + text + ")";
  }
  struct archive* handle() {
    return archive_;
  }

 private:
  Utf8Names names_;
  struct archive* archive_;
  bool open_ = false;
};

// Whether a whole RAR 4 entry matches the CRC-32 of its file header. When the
// header walk cannot line the header up with the entry, there is nothing to
// hold it against.
bool matchesRarCrc(const ArchiveSource& source, std::size_t index, const std::string& data) {
  std::vector<RarFileHeader> headers;
  withRandomAccess(source, [&](const ReadAt& readAt, std::uint64_t size) {
    headers = readRarFileHeaders(readAt, size, index + 1);
  });
  if (index >= headers.size() || !headers[index].crc || headers[index].size != data.size()) {
    return true;
  }
  return crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()) ==
         *headers[index].crc;
}

}  // namespace

bool listStream(const StreamReader& reader, std::size_t limit, std::vector<ListedEntry>& entries,
                bool& more, std::string& damage, std::string& error) {
  Pass pass(reader);
  more = false;
  for (std::size_t index = 0;; ++index) {
    archive_entry* header = nullptr;
    int got = pass.next(header);
    if (got == 0) break;
    if (got < 0) {
      if (index == 0) {
        error = damagedArchiveMessage(pass.why());
        return false;
      }
      damage = pass.why();
      break;
    }
    if (index == limit) {
      more = true;
      break;
    }
    ListedEntry entry;
    const char* name = archive_entry_pathname(header);
    entry.rawName = name != nullptr ? name : "";
    entry.encoding = NameEncoding::kGuess;
    entry.directory = archive_entry_filetype(header) == AE_IFDIR;
    entry.encrypted = archive_entry_is_encrypted(header) != 0;
    entry.size = archive_entry_size_is_set(header) && archive_entry_size(header) > 0
                     ? static_cast<std::uint64_t>(archive_entry_size(header))
                     : 0;
    entry.index = index;
    entries.push_back(std::move(entry));
  }
  return true;
}

bool readStream(const StreamReader& reader, std::size_t index, const std::string& name,
                std::size_t cap, std::string& out, bool& cut, std::string& error) {
  out.clear();
  cut = false;
  Pass pass(reader);
  archive_entry* header = nullptr;
  for (std::size_t i = 0; i <= index; ++i) {
    if (pass.next(header) <= 0) {
      error = damagedEntryMessage(name, pass.why());
      return false;
    }
  }
  if (archive_entry_is_data_encrypted(header)) {
    error = encryptedMessage(name);
    return false;
  }
  bool failed = false;
  while (!failed) {
    if (out.size() == cap) {
      char probe = 0;
      la_ssize_t more = archive_read_data(pass.handle(), &probe, 1);
      cut = more > 0;
      failed = more < 0;
      break;
    }
    std::size_t want = std::min(kChunk, cap - out.size());
    makeRoom(out, want, cap);
    std::size_t had = out.size();
    out.resize(had + want);
    la_ssize_t got = archive_read_data(pass.handle(), out.data() + had, want);
    out.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got == 0) break;
    failed = got < 0;
  }
  if (failed) {
    error = pass.readFailure(name);
  } else if (!cut && reader.format == StreamFormat::kRar &&
             !matchesRarCrc(reader.source, index, out)) {
    error = damagedEntryMessage(name, "CRC check failed");
  } else {
    return true;
  }
  out.clear();
  cut = false;
  return false;
}

}  // namespace platform
