#include "platform/archive/rar_reader.h"

#include <string_view>
#include <unordered_set>

#include "platform/archive/capped_buffer.h"

namespace platform {
namespace {

bool ourMethod(const RarEntry& entry) {
  return entry.version <= 15 || entry.version == 20 || entry.version == 26 || entry.version == 29 ||
         entry.version == 36;
}

bool rar29(const RarEntry& entry) { return entry.version == 29 || entry.version == 36; }

// A whole entry's checksum, made as its bytes come.
class EntrySum {
 public:
  explicit EntrySum(bool rar13) : rar13_(rar13) {}
  void add(const std::uint8_t* bytes, std::size_t length) {
    if (rar13_) {
      sum16_ = rar13Checksum(sum16_, bytes, length);
    } else {
      crc_ = static_cast<std::uint32_t>(crc32_z(crc_, bytes, length));
    }
  }
  std::uint32_t value() const { return rar13_ ? sum16_ : crc_; }

 private:
  bool rar13_;
  std::uint16_t sum16_ = 0;
  std::uint32_t crc_ = 0;
};

std::string decodeFailure(DecodeResult result) {
  return result == DecodeResult::kTruncated ? "its compressed data ends too soon"
                                            : "its compressed data is corrupt";
}

// The first entry of the stream that index belongs to: the last packed
// entry before it that does not go on from the ones before.
std::size_t streamStart(const RarListing& listing, std::size_t index) {
  std::size_t start = index;
  while (start > 0) {
    const RarEntry& e = listing.entries[start];
    if (!e.stored && !e.directory && !e.solid) break;
    --start;
  }
  return start;
}

bool packed(const RarEntry& e) { return !e.stored && !e.directory; }

// An entry the stream goes past without unpacking it. An empty one of RAR
// 2.9 still holds its end marker, which says how the next one begins.
bool passedOver(const RarEntry& e) {
  return !packed(e) || (e.size == 0 && (e.packedSize == 0 || !rar29(e)));
}

std::string failureReason(RarReader::Failure failure) {
  return failure == RarReader::Failure::kRefused
             ? "an entry before it in its solid stream cannot be read"
             : "an entry before it in its solid stream is damaged";
}

RarReader::Failure failureOf(DecodeResult result) {
  return result == DecodeResult::kUnsupported ? RarReader::Failure::kRefused
                                              : RarReader::Failure::kDamaged;
}

// Moves the unpacker to the start of entry index through the entries
// before it in its stream, unpacking at most lead bytes of them.
bool reach(RarReader& reader, std::size_t index, std::uint64_t lead, std::uint64_t& skipped,
           std::string& why) {
  const std::size_t start = streamStart(reader.listing, index);
  if (reader.streamAt == SIZE_MAX || reader.streamAt < start || reader.streamAt > index ||
      (reader.streamAt == index && reader.begun)) {
    reader.streamAt = start;
    reader.begun = false;
    reader.fresh = true;
  }
  for (std::size_t i = start; i < index; ++i) {
    if (reader.failed[i] != RarReader::Failure::kNone) {
      why = failureReason(reader.failed[i]);
      return false;
    }
  }
  while (reader.streamAt < index) {
    const RarEntry& e = reader.listing.entries[reader.streamAt];
    if (passedOver(e)) {
      ++reader.streamAt;
      continue;
    }
    if (e.encrypted || e.split || !ourMethod(e)) {
      reader.streamAt = SIZE_MAX;
      reader.fresh = true;
      why = "an entry before it in its solid stream cannot be read";
      return false;
    }
    if (!reader.begun) {
      reader.bits.reset(e.packedAt, e.packedSize);
      reader.unpacker.begin(e.version, !reader.fresh, e.size, reader.bits);
      reader.begun = true;
      reader.fresh = false;
    }
    const std::uint64_t before = reader.unpacker.made();
    const std::uint64_t allowed = lead > skipped ? lead - skipped : 0;
    DecodeResult result =
        reader.unpacker.run(reader.bits, before + allowed, [](const std::uint8_t*, std::size_t) {});
    skipped += reader.unpacker.made() - before;
    if (result != DecodeResult::kOk) {
      reader.failed[reader.streamAt] = failureOf(result);
      why = failureReason(reader.failed[reader.streamAt]);
      reader.streamAt = SIZE_MAX;
      reader.fresh = true;
      return false;
    }
    if (!reader.unpacker.whole()) {
      // Where it got to stays, for the next read to go on from.
      why = "too large";
      return false;
    }
    ++reader.streamAt;
    reader.begun = false;
  }
  return true;
}

bool namesAFileTwice(const RarListing& listing) {
  std::unordered_set<std::string_view> names;
  for (const RarEntry& e : listing.entries)
    if (!e.directory && !names.insert(e.name).second) return true;
  return false;
}

}  // namespace

bool ownsRar(const RarListing& listing) {
  if (listing.rar13) return true;
  if (listing.encryptedHeaders) return false;
  bool older = false, newer = false, solid = false;
  for (const RarEntry& e : listing.entries) {
    if (!packed(e)) continue;
    if (!ourMethod(e)) return false;
    (rar29(e) ? newer : older) = true;
    solid = solid || e.solid;
  }
  return !newer || older || solid || namesAFileTwice(listing);
}

bool libarchiveReads(const RarReader& reader, std::size_t index) {
  const std::vector<RarEntry>& all = reader.listing.entries;
  if (index >= all.size() || !packed(all[index]) || ourMethod(all[index])) return false;
  for (std::size_t i = 0; i <= index; ++i) {
    if (all[i].solid) return false;
  }
  return true;
}

void listRar(const RarReader& reader, std::vector<ListedEntry>& entries) {
  const std::vector<RarEntry>& all = reader.listing.entries;
  for (std::size_t i = 0; i < all.size(); ++i) {
    ListedEntry entry;
    entry.rawName = all[i].name;
    entry.encoding = all[i].encoding;
    entry.directory = all[i].directory;
    entry.encrypted = all[i].encrypted;
    entry.size = all[i].size;
    entry.index = i;
    entries.push_back(std::move(entry));
  }
}

bool readRar(RarReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::uint64_t& skipped, std::string& error) {
  out.clear();
  cut = false;
  skipped = 0;
  if (index >= reader.listing.entries.size()) {
    error = damagedEntryMessage(name, "it is not in the archive's headers");
    return false;
  }
  const RarEntry& e = reader.listing.entries[index];
  reader.failed.resize(reader.listing.entries.size());
  if (e.encrypted) {
    error = encryptedMessage(name);
    return false;
  }
  if (e.split) {
    error = otherVolumeMessage(name);
    return false;
  }
  if (!e.stored && !ourMethod(e)) {
    error = methodMessage(name, "RAR " + std::to_string(e.version / 10) + "." +
                                    std::to_string(e.version % 10) + (e.solid ? " (solid)" : ""));
    return false;
  }
  cut = e.size > cap;
  const std::uint64_t want = cut ? cap : e.size;
  EntrySum sum(reader.listing.rar13);
  std::string why;
  bool read = false;
  bool refused = false;  // why says what the reader does not do
  bool opened = withRandomAccess(reader.source, [&](const ReadAt& readAt, std::uint64_t) {
    if (e.stored) {
      if (e.packedSize != e.size) {
        why = "its size is not the one its header states";
        return;
      }
      out.resize(static_cast<std::size_t>(want));
      if (!readAt(e.packedAt, out.size(), reinterpret_cast<std::uint8_t*>(out.data()))) {
        why = "it is cut short";
        return;
      }
      sum.add(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
      read = true;
      return;
    }
    reader.bits.bind(&readAt);
    if (e.solid && !reach(reader, index, solidLead(cap), skipped, why)) return;
    reader.bits.reset(e.packedAt, e.packedSize);
    reader.unpacker.begin(e.version, e.solid && !reader.fresh, e.size, reader.bits);
    reader.fresh = false;
    reader.streamAt = index;
    reader.begun = true;
    DecodeResult result =
        reader.unpacker.run(reader.bits, want, [&](const std::uint8_t* bytes, std::size_t length) {
          makeRoom(out, length, static_cast<std::size_t>(want));
          out.append(reinterpret_cast<const char*>(bytes), length);
          sum.add(bytes, length);
        });
    if (result != DecodeResult::kOk) {
      reader.failed[index] = failureOf(result);
      reader.streamAt = SIZE_MAX;
      reader.fresh = true;
      why = result == DecodeResult::kUnsupported ? reader.unpacker.unsupported()
                                                 : decodeFailure(result);
      refused = result == DecodeResult::kUnsupported;
      return;
    }
    if (reader.unpacker.whole()) {
      reader.streamAt = index + 1;
      reader.begun = false;
    }
    read = true;
  });
  reader.bits.bind(nullptr);
  if (!opened) why = "the archive cannot be read again";
  if (read && !cut && sum.value() != e.crc) {
    read = false;
    why = "CRC check failed";
  }
  if (!read) {
    out.clear();
    cut = false;
    error = why == "too large"                              ? solidLeadMessage(name)
            : refused || why.starts_with("an entry before") ? name + " cannot be read (" + why + ")"
                                                            : damagedEntryMessage(name, why);
  }
  return read;
}

}  // namespace platform
