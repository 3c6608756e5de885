#include "platform/archive/libarchive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include "platform/archive/capped_buffer.h"
#include "platform/archive/rar_headers.h"

namespace platform {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// libarchive turns names into the multibyte form of the thread's locale
// (CP437 ones, and RAR's Unicode ones); under C.UTF-8 that is UTF-8, whatever
// locale the program runs in. Set for each call into the readers only: a
// pass stays open between calls, the program's locale must not.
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

}  // namespace

// One pass over the archive, from its first header.
class Pass {
 public:
  explicit Pass(const StreamReader& reader) : archive_(archive_read_new()) {
    if (reader.format == StreamFormat::kSevenZip) {
      archive_read_support_format_7zip(archive_);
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
  // Whether what stopped it is a password: names and all can be hidden.
  // libarchive says so in its words only (asking it whether entries are
  // encrypted is not safe once a header has failed).
  bool encrypted() const { return why().find("ncrypt") != std::string::npos; }
  // Why an entry's data cannot be read, in libarchive's words.
  std::string readFailure(const std::string& name) const {
    return name + " cannot be read (" + why() + ")";
  }
  struct archive* handle() {
    return archive_;
  }

 private:
  struct archive* archive_;
  bool open_ = false;
};

void PassDeleter::operator()(Pass* pass) const { delete pass; }

namespace {

// Why a whole RAR 4 entry does not match its file header (its size and
// CRC-32), or empty when it does. When the header walk stopped before the
// entry, there is nothing to hold it against.
std::string rarMismatch(const std::vector<RarFileHeader>& headers, std::size_t index,
                        const std::string& data) {
  if (index >= headers.size()) return {};
  const RarFileHeader& header = headers[index];
  if (header.size && *header.size != data.size()) {
    return "its size is not the one its header states";
  }
  if (header.crc && crc32Of(data) != *header.crc) {
    return "CRC check failed";
  }
  return {};
}

// A pass standing before entry index: the one the last read left, when it
// has not gone past it, else a new one from the start.
Pass* passBefore(StreamReader& reader, std::size_t index, archive_entry*& header,
                 std::string& why) {
  if (!reader.pass || reader.passAt > index) {
    reader.pass.reset(new Pass(reader));
    reader.passAt = 0;
  }
  Pass& pass = *reader.pass;
  for (; reader.passAt <= index; ++reader.passAt) {
    if (pass.next(header) <= 0) {
      why = pass.why();
      reader.pass.reset();
      return nullptr;
    }
  }
  return &pass;
}

}  // namespace

bool listStream(StreamReader& reader, std::size_t limit, std::vector<ListedEntry>& entries,
                bool& more, std::string& damage, std::string& error) {
  // What libarchive takes for the end may be a cut: a RAR block runs past
  // the end of the file (or a RAR 5 archive lacks its end header). A 7-Zip
  // archive keeps its directory at its end and does not open without it.
  bool cutShort = false;
  withRandomAccess(reader.source, [&](const ReadAt& readAt, std::uint64_t size) {
    if (reader.format == StreamFormat::kRar) {
      reader.rarHeaders = readRarFileHeaders(readAt, size, limit, cutShort);
    }
  });
  Utf8Names names;
  Pass pass(reader);
  more = false;
  for (std::size_t index = 0;; ++index) {
    archive_entry* header = nullptr;
    int got = pass.next(header);
    if (got == 0) break;
    if (got < 0) {
      if (index == 0) {
        error = pass.encrypted() ? "the archive is encrypted" : damagedArchiveMessage(pass.why());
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
    entry.encrypted = archive_entry_is_encrypted(header) != 0 ||
                      (index < reader.rarHeaders.size() && reader.rarHeaders[index].encrypted);
    entry.size = archive_entry_size_is_set(header) && archive_entry_size(header) > 0
                     ? static_cast<std::uint64_t>(archive_entry_size(header))
                     : 0;
    entry.index = index;
    entries.push_back(std::move(entry));
  }
  if (cutShort && damage.empty() && !more) damage = "it is cut short";
  return true;
}

bool readStream(StreamReader& reader, std::size_t index, const std::string& name, std::size_t cap,
                std::string& out, bool& cut, std::string& error) {
  out.clear();
  cut = false;
  Utf8Names names;
  archive_entry* header = nullptr;
  std::string why;
  Pass* at = passBefore(reader, index, header, why);
  if (at == nullptr) {
    error = damagedEntryMessage(name, why);
    return false;
  }
  Pass& pass = *at;
  const RarFileHeader* rar = index < reader.rarHeaders.size() ? &reader.rarHeaders[index] : nullptr;
  if (archive_entry_is_data_encrypted(header) || (rar != nullptr && rar->encrypted)) {
    error = encryptedMessage(name);
    return false;
  }
  if (rar != nullptr && rar->split) {
    error = otherVolumeMessage(name);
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
    reader.pass.reset();  // a stream that failed is read again from the start
  } else if (std::string mismatch = cut ? "" : rarMismatch(reader.rarHeaders, index, out);
             !mismatch.empty()) {
    error = damagedEntryMessage(name, mismatch);
  } else {
    return true;
  }
  out.clear();
  cut = false;
  return false;
}

}  // namespace platform
