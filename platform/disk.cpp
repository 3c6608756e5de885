#include "platform/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/archive/archive_loader.h"
#include "platform/archive/pack_signature.h"
#include "platform/disk_paths.h"
#include "platform/file_kinds.h"
#include "platform/pack_cache.h"

namespace platform {
namespace {

// Whether a host file begins as a pack does. Opened without waiting, as
// something other than the regular file just listed may have taken its
// place; a file that cannot be read is no pack.
bool hostFileIsPack(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[kPackSignatureBytes];
  struct stat st {};
  ssize_t got =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::pread(fd, head, sizeof head, 0) : -1;
  ::close(fd);
  return got > 0 &&
         packSignature(std::string_view(head, static_cast<std::size_t>(got))) != PackKind::kNone;
}

std::optional<std::vector<DirectoryEntry>> listHostDirectory(const std::string& path,
                                                             std::string& error) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<DirectoryEntry> entries;
  std::vector<DirectoryEntry> dots;
  errno = 0;
  while (dirent* d = ::readdir(dir)) {
    DirectoryEntry e;
    e.name = d->d_name;
    struct stat st {};
    std::string full = joinPath(path, e.name);
    if (::stat(full.c_str(), &st) == 0) {
      e.directory = S_ISDIR(st.st_mode);
      e.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
      e.archive = S_ISREG(st.st_mode) && (isArchiveName(e.name) || hostFileIsPack(full));
    } else if (d->d_type == DT_DIR) {
      e.directory = true;
    }
    bool dot = e.name == "." || e.name == "..";
    e.hidden = !dot && !e.name.empty() && e.name[0] == '.';
    (dot ? dots : entries).push_back(std::move(e));
  }
  ::closedir(dir);
  if (dots.size() == 2 && dots[0].name == "..") std::swap(dots[0], dots[1]);
  dots.insert(dots.end(), entries.begin(), entries.end());
  return dots;
}

// Reads up to size bytes at `from` of a host file, without moving its
// reading position; how many came.
std::size_t readHostAt(std::FILE* host, std::uint64_t from, char* to, std::size_t size) {
  const int fd = ::fileno(host);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::pread(fd, to + got, size - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Reads an entry through the disk's last entry read: unpacked again only
// when that was another entry, or was cut shorter than this read may be.
bool readPackEntry(DiskState& disk, const Place& place, std::size_t cap, OpenedFile& out,
                   std::string& error) {
  LastEntryRead& last = disk.lastEntry;
  bool same = last.entry == place.entry && last.pack.lock() == place.pack;
  if (!same || (last.cut && cap > last.cap)) {
    // What the last read held goes first: two large entries are never held
    // at once for this.
    last = LastEntryRead{};
    EntryData data;
    const ArchiveCalls* readers = archiveReaders(disk, error);
    if (!readers || !readers->read(place.pack->archive, *place.entry, cap, data, error))
      return false;
    last = {place.pack, place.entry, std::make_shared<const std::string>(std::move(data.bytes)),
            data.cut, cap};
  }
  out.held = last.bytes;
  out.entry = std::string_view(*last.bytes).substr(0, cap);
  out.cut = last.cut || last.bytes->size() > cap;
  return true;
}

// The end of an entry as a listing reads it: from the pack's ends, all read
// at the first ask within the budget (see OpenPack::tails).
std::optional<FileTail> listedEntryTail(DiskState& disk, OpenPack& pack, const ArchiveEntry& entry,
                                        std::size_t maxBytes, UnpackBudget& budget) {
  if (!pack.tailsRead) {
    pack.tailsRead = true;
    pack.tailBytes = maxBytes;
    std::string error;
    const ArchiveCalls* readers = archiveReaders(disk, error);
    for (const ArchiveEntry& e : pack.archive.entries) {
      std::size_t cap = std::min(budget.perEntry, budget.left);
      // A pack's own bytes are no art, and hold no record to show.
      if (readers == nullptr || e.directory || e.size > cap || isPackEntry(pack, e)) continue;
      EntryData data;
      bool read = readers->read(pack.archive, e, cap, data, error);
      // What a solid pack unpacked to reach the entry counts as well.
      budget.left -= static_cast<std::size_t>(
          std::min<std::uint64_t>(budget.left, data.bytes.size() + data.skipped));
      if (!read) continue;
      if (data.cut) continue;  // no end to show
      std::size_t want = std::min(data.bytes.size(), maxBytes);
      pack.tails[&e] = {data.bytes.substr(data.bytes.size() - want), data.bytes.size()};
    }
  }
  auto found = pack.tails.find(&entry);
  if (found == pack.tails.end() || maxBytes > pack.tailBytes) return std::nullopt;
  FileTail tail = found->second;
  if (tail.bytes.size() > maxBytes) tail.bytes.erase(0, tail.bytes.size() - maxBytes);
  return tail;
}

}  // namespace

std::string upperExtension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

std::string currentDirectory(const DiskState& disk) {
  if (!disk.current.empty()) return disk.current;
  std::error_code ec;
  auto path = std::filesystem::current_path(ec);
  // Without a name the system can take back (the folder deleted, or deeper
  // than PATH_MAX), names are read from the working folder itself, never
  // from some other folder.
  if (ec || path.native().size() >= PATH_MAX) return kWorkingFolderLink;
  return path.string();
}

std::optional<std::string> changeDirectory(DiskState& disk, const std::string& path) {
  std::string error;
  std::optional<Place> place = resolvePath(disk, path, true, error);
  if (!place) return error;
  if (!place->pack) {
    // As the system's own change of directory would refuse.
    struct stat st {};
    if (::stat(place->host.c_str(), &st) != 0) return std::string(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return std::string(std::strerror(ENOTDIR));
    if (::access(place->host.c_str(), X_OK) != 0) return std::string(std::strerror(errno));
  } else if (place->entry != nullptr && !place->entry->directory) {
    return std::string(std::strerror(ENOTDIR));
  }
  disk.current = place->path;
  return std::nullopt;
}

std::optional<std::vector<DirectoryEntry>> listDirectory(DiskState& disk, const std::string& path,
                                                         std::string& error) {
  std::optional<Place> place = resolvePath(disk, path, true, error);
  if (!place) return std::nullopt;
  if (!place->pack) return listHostDirectory(place->host, error);
  return listPackFolder(*place->pack, place->entry);
}

bool openFile(DiskState& disk, const std::string& path, OpenedFile& out, std::string& error,
              std::size_t cap) {
  out = OpenedFile{};
  ++disk.opens;
  std::optional<Place> place = resolvePath(disk, path, false, error);
  if (!place) return false;
  if (!place->pack) {
    int fd = openRegularFile(place->host, error);
    if (fd < 0) return false;
    out.host.reset(::fdopen(fd, "rb"));
    if (!out.host) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    return true;
  }
  if (place->entry == nullptr || place->entry->directory) {
    error = std::strerror(EISDIR);
    return false;
  }
  return readPackEntry(disk, *place, std::min(cap, kEntryCap), out, error);
}

std::optional<std::string> packNote(DiskState& disk, const std::string& path) {
  std::string error;
  std::optional<Place> place = resolvePath(disk, path, true, error);
  if (!place || !place->pack) return std::nullopt;
  const Archive& archive = place->pack->archive;
  std::string note;
  auto add = [&note](const std::string& part) { note += (note.empty() ? "" : "; ") + part; };
  if (!archive.damage.empty()) add("the pack breaks off (" + archive.damage + ")");
  if (archive.refusedNames > 0) {
    add(std::to_string(archive.refusedNames) + (archive.refusedNames == 1 ? " entry" : " entries") +
        " left out for an unsafe name");
  }
  if (archive.tooManyEntries) {
    add("entries past the first " + std::to_string(kMaxArchiveEntries) + " left out");
  }
  if (note.empty()) return std::nullopt;
  return note;
}

std::optional<std::string> readFileBytes(DiskState& disk, const std::string& path,
                                         std::size_t maxBytes) {
  OpenedFile file;
  std::string error;
  if (!openFile(disk, path, file, error, maxBytes)) return std::nullopt;
  if (!file.host) return std::string(file.entry);
  std::string data;
  char buf[65536];
  while (data.size() < maxBytes) {
    std::size_t n = std::fread(buf, 1, sizeof buf, file.host.get());
    if (n == 0) break;
    data.append(buf, std::min(n, maxBytes - data.size()));
  }
  if (std::ferror(file.host.get())) return std::nullopt;
  return data;
}

std::optional<FileTail> readFileTail(DiskState& disk, const std::string& path, std::size_t maxBytes,
                                     UnpackBudget* budget) {
  OpenedFile file;
  std::string error;
  if (budget != nullptr) {
    std::optional<Place> place = resolvePath(disk, path, false, error);
    if (!place) return std::nullopt;
    if (place->pack && place->entry != nullptr && !place->entry->directory) {
      return listedEntryTail(disk, *place->pack, *place->entry, maxBytes, *budget);
    }
  }
  if (!openFile(disk, path, file, error)) return std::nullopt;
  return readOpenedTail(file, maxBytes);
}

std::optional<FileTail> readOpenedTail(const OpenedFile& file, std::size_t maxBytes) {
  FileTail t;
  if (!file.host) {
    // An entry is read whole (up to the cap) to reach its end.
    t.fileSize = file.entry.size();
    std::size_t want = std::min(file.entry.size(), maxBytes);
    t.bytes = std::string(file.entry.substr(file.entry.size() - want));
    return t;
  }
  struct stat st {};
  if (::fstat(::fileno(file.host.get()), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  t.fileSize = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t want = std::min<std::uint64_t>(t.fileSize, maxBytes);
  t.bytes.resize(static_cast<std::size_t>(want));
  // A file that shrank meanwhile: what was read is its end no longer.
  if (readHostAt(file.host.get(), t.fileSize - want, t.bytes.data(), t.bytes.size()) !=
      t.bytes.size())
    return std::nullopt;
  return t;
}

std::string readOpenedHead(const OpenedFile& file, std::size_t maxBytes) {
  if (!file.host) return std::string(file.entry.substr(0, maxBytes));
  std::string head(maxBytes, '\0');
  head.resize(readHostAt(file.host.get(), 0, head.data(), head.size()));
  return head;
}

PathKind pathKind(DiskState& disk, const std::string& path, std::string& spelt,
                  std::string& error) {
  std::optional<Place> place = resolvePath(disk, path, false, error);
  if (!place) return PathKind::kMissing;
  spelt = place->path;
  if (!path.empty() && path.back() == '/') return PathKind::kFolder;
  if (place->pack) {
    const ArchiveEntry* entry = place->entry;
    bool folder = entry == nullptr || entry->directory || isPackEntry(*place->pack, *entry);
    return folder ? PathKind::kFolder : PathKind::kFile;
  }
  struct stat st {};
  if (::stat(place->host.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return PathKind::kMissing;
  }
  bool folder =
      S_ISDIR(st.st_mode) ||
      (S_ISREG(st.st_mode) && (isArchiveName(place->host) || hostFileIsPack(place->host)));
  return folder ? PathKind::kFolder : PathKind::kFile;
}

bool isArchiveName(const std::string& name) {
  const KindRow* row = kindOfExtension(upperExtension(lastPathPart(name)));
  return row != nullptr && row->kind == FileKind::Pack;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string parentPath(const DiskState& disk, const std::string& path) {
  PathParts parts = pathParts(currentDirectory(disk), path);
  return pathFromParts(parts, parts.empty() ? 0 : parts.size() - 1);
}

std::string lastPathPart(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return {};
  std::size_t slash = path.rfind('/', end);
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(start, end + 1 - start);
}

}  // namespace platform
