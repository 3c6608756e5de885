#include "platform/archive/archive.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/archive/arj_reader.h"
#include "platform/archive/lhasa_reader.h"
#include "platform/archive/libarchive_reader.h"
#include "platform/archive/pack_signature.h"
#include "platform/archive/rar_reader.h"
#include "platform/archive/zip_reader.h"

namespace platform {

struct ArchiveHandle {
  std::unique_ptr<ZipReader> zip;  // set for zip archives
  std::unique_ptr<RarReader> rar;  // set for old RAR archives that our decoders read
  std::unique_ptr<LhaReader> lha;  // for LHA ones
  std::unique_ptr<ArjReader> arj;  // for ARJ ones
  StreamReader stream;             // for the others
};

namespace {

// The format the first bytes show, or nothing with the reason in error.
std::optional<ArchiveFormat> recognise(std::string_view head, std::string& error) {
  switch (packSignature(head)) {
    case PackKind::kZip: return ArchiveFormat::kZip;
    case PackKind::kLha: return ArchiveFormat::kLha;
    case PackKind::kRar: return ArchiveFormat::kRar;
    case PackKind::kArj: return ArchiveFormat::kArj;
    case PackKind::kSevenZip: return ArchiveFormat::kSevenZip;
    case PackKind::kZoo: error = "ZOO archives cannot be opened"; break;
    case PackKind::kNone: error = "not an archive the viewer can open"; break;
  }
  return std::nullopt;
}

bool keep(Archive& archive, ArchiveEntry entry) {
  if (archive.entries.size() >= kMaxArchiveEntries) {
    archive.tooManyEntries = true;
    return false;
  }
  archive.entries.push_back(std::move(entry));
  return true;
}

// Checks every listed name and adds the folders that paths imply.
void addEntries(Archive& archive, const std::vector<ListedEntry>& listed) {
  std::unordered_set<std::string> folders;
  for (const ListedEntry& item : listed) {
    std::optional<EntryPath> path = entryPath(item.rawName, item.encoding);
    if (!path) {
      ++archive.refusedNames;
      continue;
    }
    for (std::size_t slash = path->path.find('/'); slash != std::string::npos;
         slash = path->path.find('/', slash + 1)) {
      std::string folder = path->path.substr(0, slash);
      if (folders.insert(folder).second && !keep(archive, {folder, true, true, false, 0, 0}))
        return;
    }
    bool directory = item.directory || path->endsInSlash;
    if (directory && !folders.insert(path->path).second) continue;
    ArchiveEntry entry{path->path, directory, false, item.encrypted, directory ? 0 : item.size,
                       item.index};
    if (!keep(archive, std::move(entry))) return;
  }
}

void closeHandle(ArchiveHandle* handle) { delete handle; }

// A RAR archive that libarchive cannot read whole: one with entries packed
// by RAR 1.5 or 2.0, old-style comments or RAR 1.3/1.4 headers, or a solid
// one of RAR 2.9 to 4, whose headers libarchive stops at. Listed and read by
// our reader; one with entries of a method we do not decode among solid ones
// hands libarchive those it can read (rar_reader.h). False when it is none
// of these, for libarchive alone.
bool openOldRar(const ArchiveSource& source, ArchiveHandle& handle,
                std::vector<ListedEntry>& listed, bool& more, std::string& damage,
                std::string& error) {
  auto rar = std::make_unique<RarReader>();
  rar->source = source;
  bool walked = false;
  withRandomAccess(source, [&](const ReadAt& readAt, std::uint64_t size) {
    walked = walkRar(readAt, size, kMaxArchiveEntries, rar->listing);
  });
  const RarListing& listing = rar->listing;
  if (!walked) {
    if (listing.damage.empty()) return false;  // RAR 5, or no RAR at all
    error = damagedArchiveMessage(listing.damage);
    return true;
  }
  if (!ownsRar(listing)) {
    bool solid = false;
    for (const RarEntry& e : listing.entries) solid = solid || e.solid;
    if (!solid) return false;
    handle.stream.source = source;
    handle.stream.format = StreamFormat::kRar;
    for (const RarEntry& e : listing.entries) {
      RarFileHeader header;
      header.size = e.size;
      if (!e.split && !e.directory) header.crc = e.crc;
      header.split = e.split;
      header.encrypted = e.encrypted;
      handle.stream.rarHeaders.push_back(header);
    }
  }
  more = listing.more;
  damage = listing.damage;
  listRar(*rar, listed);
  handle.rar = std::move(rar);
  return true;
}

std::optional<Archive> openSource(const ArchiveSource& source, std::string_view head, int depth,
                                  std::string& error) {
  std::optional<ArchiveFormat> format = recognise(head, error);
  if (!format) return std::nullopt;
  Archive archive;
  archive.format = *format;
  archive.depth = depth;
  archive.heldBytes = source.bytes ? source.bytes->capacity() : 0;
  archive.handle = {new ArchiveHandle, ArchiveHandleDeleter{closeHandle}};
  ArchiveHandle& handle = *archive.handle;
  std::vector<ListedEntry> listed;
  bool more = false;
  if (*format == ArchiveFormat::kZip) {
    handle.zip = openZip(source, error);
    if (!handle.zip) return std::nullopt;
    listZip(*handle.zip, kMaxArchiveEntries, listed, more);
  } else if (*format == ArchiveFormat::kRar &&
             openOldRar(source, handle, listed, more, archive.damage, error)) {
    if (!error.empty()) return std::nullopt;
  } else if (*format == ArchiveFormat::kLha) {
    handle.lha = openLha(source, error);
    if (!handle.lha ||
        !listLha(*handle.lha, kMaxArchiveEntries, listed, more, archive.damage, error)) {
      return std::nullopt;
    }
  } else if (*format == ArchiveFormat::kArj) {
    handle.arj = openArj(source, error);
    if (!handle.arj) return std::nullopt;
    listArj(*handle.arj, kMaxArchiveEntries, listed, more, archive.damage);
  } else {
    handle.stream.source = source;
    handle.stream.format =
        *format == ArchiveFormat::kRar ? StreamFormat::kRar : StreamFormat::kSevenZip;
    if (!listStream(handle.stream, kMaxArchiveEntries, listed, more, archive.damage, error)) {
      return std::nullopt;
    }
  }
  archive.tooManyEntries = more;
  addEntries(archive, listed);
  return archive;
}

}  // namespace

std::optional<Archive> openArchive(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  char head[kPackSignatureBytes];
  std::size_t got = std::fread(head, 1, sizeof head, file);
  bool failed = std::ferror(file) != 0;
  int failure = errno;
  std::fclose(file);
  if (failed) {  // a folder, for one
    error = std::strerror(failure);
    return std::nullopt;
  }
  return openSource({path, nullptr}, std::string_view(head, got), 0, error);
}

std::optional<Archive> openArchiveBytes(std::string bytes, std::string& error) {
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  return openSource({"", shared}, std::string_view(*shared).substr(0, kPackSignatureBytes), 0,
                    error);
}

std::optional<Archive> openArchiveInside(const Archive& outer, const ArchiveEntry& entry,
                                         std::string& error) {
  if (outer.depth >= kMaxArchiveNesting) {
    // A pack that holds itself would go on for ever.
    error = "archives nested more than " + std::to_string(kMaxArchiveNesting) +
            " deep cannot be opened";
    return std::nullopt;
  }
  EntryData data;
  if (!readEntry(outer, entry, kDefaultEntryCap, data, error)) return std::nullopt;
  if (data.cut) {
    error = entry.name + " is too large to open as an archive";
    return std::nullopt;
  }
  auto shared = std::make_shared<const std::string>(std::move(data.bytes));
  return openSource({"", shared}, std::string_view(*shared).substr(0, kPackSignatureBytes),
                    outer.depth + 1, error);
}

bool readEntry(const Archive& archive, const ArchiveEntry& entry, std::size_t cap, EntryData& out,
               std::string& error) {
  std::string().swap(out.bytes);  // what an earlier read held goes, not just its contents
  out.cut = false;
  out.skipped = 0;
  if (entry.directory) {
    error = entry.name + " is a folder";
    return false;
  }
  ArchiveHandle& handle = *archive.handle;
  if (handle.zip) {
    return readZip(*handle.zip, entry.index, entry.name, cap, out.bytes, out.cut, error);
  }
  if (handle.rar && !libarchiveReads(*handle.rar, entry.index)) {
    return readRar(*handle.rar, entry.index, entry.name, cap, out.bytes, out.cut, out.skipped,
                   error);
  }
  if (handle.lha) {
    return readLha(*handle.lha, entry.index, entry.name, cap, out.bytes, out.cut, error);
  }
  if (handle.arj) {
    return readArj(*handle.arj, entry.index, entry.name, cap, out.bytes, out.cut, error);
  }
  return readStream(handle.stream, entry.index, entry.name, cap, out.bytes, out.cut, error);
}

}  // namespace platform
