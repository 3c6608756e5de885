#include "platform/pack_cache.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/archive/archive_loader.h"
#include "platform/archive/pack_signature.h"
#include "platform/disk_paths.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// Archives kept open at once: a path may run through five (a pack and four
// nested in it), and the start directory may lie in yet another pack.
constexpr std::size_t kKeptPacks = 8;
// What the kept packs may hold in memory between them (a pack inside
// another is held whole): past it the least recently used go, all but the
// newest, which its user holds in any case.
constexpr std::size_t kKeptBytes = std::size_t{80} << 20;

constexpr const char* kNotRegular = "not a regular file";

FileIdentity identityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size,
          static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

// A name in upper case, character by character as far as Unicode gives
// each one an upper case (É for é, Ж for ж); a stray byte stays as it is.
std::u32string upperCaseName(std::string_view name) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  std::u32string upper;
  while (!name.empty()) {
    Utf8Char c = decodeUtf8(name);
    std::size_t length = std::max<std::size_t>(c.length, 1);
    char32_t code = c.valid ? c.code : 0xDC00 + static_cast<unsigned char>(name[0]);
    if (c.valid && utf8 != nullptr) {
      code = static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), utf8));
    } else if (c.valid && code >= U'a' && code <= U'z') {
      code = code - U'a' + U'A';
    }
    upper.push_back(code);
    name.remove_prefix(std::min(length, name.size()));
  }
  return upper;
}

// The entry called name: spelt exactly, else in any case, as DOS found
// names, so that a path typed in lower case finds an upper-case entry. Where
// a file and a folder have the name, the folder when one is wanted.
const ArchiveEntry* findEntry(const OpenPack& pack, const std::string& name, bool folder) {
  const ArchiveEntry* found = nullptr;
  auto [from, to] = pack.byName.equal_range(name);
  for (auto at = from; at != to; ++at) {
    if (found == nullptr || at->second->directory == folder) found = at->second;
  }
  if (found != nullptr) return found;
  const std::u32string wanted = upperCaseName(name);
  for (const ArchiveEntry& entry : pack.archive.entries) {
    if ((found == nullptr || entry.directory == folder) && upperCaseName(entry.name) == wanted) {
      found = &entry;
      if (entry.directory == folder) break;
    }
  }
  return found;
}

// Files with no extension at all are looked into, a few bytes each: a
// pack of such files is rare, and one of thousands is read no further.
constexpr std::size_t kMostLookedInto = 64;

void indexNames(OpenPack& pack) {
  pack.byName.reserve(pack.archive.entries.size());
  for (const ArchiveEntry& entry : pack.archive.entries) pack.byName.emplace(entry.name, &entry);
}

void findPacksByContent(const ArchiveCalls& readers, OpenPack& pack) {
  std::size_t lookedInto = 0;
  for (const ArchiveEntry& entry : pack.archive.entries) {
    if (entry.directory || lastPathPart(entry.name).find('.') != std::string::npos) continue;
    if (lookedInto++ == kMostLookedInto) break;
    EntryData head;
    std::string error;
    if (readers.read(pack.archive, entry, kPackSignatureBytes, head, error) &&
        packSignature(head.bytes) != PackKind::kNone) {
      pack.packsByContent.insert(&entry);
    }
  }
}

// The kept pack at path, made the most recently used; nothing when there is
// none, or when its host file has changed (then every pack read from that
// file is dropped).
std::shared_ptr<OpenPack> kept(DiskState& disk, const std::string& path) {
  auto at = std::find_if(disk.packs.begin(), disk.packs.end(),
                         [&path](const auto& pack) { return pack->path == path; });
  if (at == disk.packs.end()) return nullptr;
  std::shared_ptr<OpenPack> pack = *at;
  disk.packs.erase(at);
  struct stat st {};
  if (::stat(pack->hostPath.c_str(), &st) != 0 || identityOf(st) != pack->host) {
    std::erase_if(disk.packs, [&pack](const auto& p) { return p->hostPath == pack->hostPath; });
    return nullptr;
  }
  disk.packs.push_back(pack);
  return pack;
}

void keep(DiskState& disk, const std::shared_ptr<OpenPack>& pack) {
  disk.packs.push_back(pack);
  if (disk.packs.size() > kKeptPacks) disk.packs.erase(disk.packs.begin());
  std::size_t held = 0;
  for (const auto& p : disk.packs) held += p->archive.heldBytes;
  while (held > kKeptBytes && disk.packs.size() > 1) {
    held -= disk.packs.front()->archive.heldBytes;
    disk.packs.erase(disk.packs.begin());
  }
}

std::shared_ptr<OpenPack> openHostPack(DiskState& disk, const std::string& path,
                                       std::string& error) {
  if (auto pack = kept(disk, path)) return pack;
  auto pack = std::make_shared<OpenPack>();
  pack->fd = openRegularFile(path, error);
  if (pack->fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(pack->fd, &st) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  pack->path = path;
  pack->hostPath = path;
  pack->host = identityOf(st);
  // Read through the descriptor: the archive is then the file just checked,
  // whatever is put in its place later.
  std::string through = "/proc/self/fd/" + std::to_string(pack->fd);
  if (::access(through.c_str(), R_OK) != 0) through = path;
  const ArchiveCalls* readers = archiveReaders(disk, error);
  if (!readers) return nullptr;
  std::optional<Archive> archive = readers->open(through, error);
  if (!archive) return nullptr;
  pack->archive = std::move(*archive);
  indexNames(*pack);
  findPacksByContent(*readers, *pack);
  keep(disk, pack);
  return pack;
}

std::shared_ptr<OpenPack> openInnerPack(DiskState& disk, const std::shared_ptr<OpenPack>& outer,
                                        const ArchiveEntry& entry, std::string& error) {
  std::string path = outer->path + "/" + entry.name;
  if (auto pack = kept(disk, path)) return pack;
  // The entry read last goes before this one is held whole beside it.
  disk.lastEntry = LastEntryRead{};
  const ArchiveCalls* readers = archiveReaders(disk, error);
  if (!readers) return nullptr;
  std::optional<Archive> archive = readers->openInside(outer->archive, entry, error);
  if (!archive) return nullptr;
  auto pack = std::make_shared<OpenPack>();
  pack->path = path;
  pack->archive = std::move(*archive);
  indexNames(*pack);
  findPacksByContent(*readers, *pack);
  pack->hostPath = outer->hostPath;
  pack->host = outer->host;
  keep(disk, pack);
  return pack;
}

// The kept pack with the longest path that the path runs into (or is, when
// a folder is wanted), and how many parts of the path it takes.
std::shared_ptr<OpenPack> keptPackOnPath(DiskState& disk, const std::string& full, bool wantFolder,
                                         std::size_t& partsTaken) {
  std::string best;
  for (const auto& pack : disk.packs) {
    const std::string& p = pack->path;
    bool under =
        full.size() > p.size() && full.compare(0, p.size(), p) == 0 && full[p.size()] == '/';
    if ((under || (wantFolder && full == p)) && p.size() > best.size()) best = p;
  }
  if (best.empty()) return nullptr;
  partsTaken = pathParts("/", best).size();
  return kept(disk, best);
}

// The host file the path runs into as into a folder, found by going back
// along it; nothing when the path goes wrong on the host for another reason.
std::optional<std::size_t> hostFileOnPath(const PathParts& parts, std::string& file) {
  for (std::size_t n = parts.size(); n >= 1; --n) {
    std::string prefix = pathFromParts(parts, n);
    struct stat st {};
    if (::stat(prefix.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) || n == parts.size()) return std::nullopt;
    file = prefix;
    return n;
  }
  return std::nullopt;
}

}  // namespace

OpenPack::~OpenPack() {
  archive.handle.reset();  // it may read through fd up to the end
  if (fd >= 0) ::close(fd);
}

std::optional<Place> resolvePath(DiskState& disk, const std::string& path, bool wantFolder,
                                 std::string& error) {
  PathParts parts = pathParts(currentDirectory(disk), path);
  std::string full = pathFromParts(parts);
  std::size_t taken = 0;
  std::shared_ptr<OpenPack> pack = keptPackOnPath(disk, full, wantFolder, taken);
  if (!pack) {
    struct stat st {};
    std::string file = full;
    if (::stat(full.c_str(), &st) == 0) {
      // A folder or a file on the host, or an archive to be entered.
      if (!wantFolder || !S_ISREG(st.st_mode)) return Place{full, full, nullptr, nullptr};
      taken = parts.size();
    } else {
      std::optional<std::size_t> n;
      if (errno == ENOTDIR) n = hostFileOnPath(parts, file);
      // The host's own call says what is wrong.
      if (!n) return Place{full, full, nullptr, nullptr};
      taken = *n;
    }
    pack = openHostPack(disk, file, error);
    if (!pack) return std::nullopt;
  }
  const ArchiveEntry* at = nullptr;
  for (std::size_t i = taken; i < parts.size(); ++i) {
    if (at != nullptr && !at->directory) {
      // A file with more of the path after it: an archive in the archive.
      pack = openInnerPack(disk, pack, *at, error);
      if (!pack) return std::nullopt;
      at = nullptr;
    }
    // A part with more after it is a folder, where a file has its name too.
    bool folder = wantFolder || i + 1 < parts.size();
    at = findEntry(*pack, at != nullptr ? at->name + "/" + parts[i] : parts[i], folder);
    if (at == nullptr) {
      error = std::strerror(ENOENT);
      return std::nullopt;
    }
  }
  if (wantFolder && at != nullptr && !at->directory) {
    pack = openInnerPack(disk, pack, *at, error);
    if (!pack) return std::nullopt;
    at = nullptr;
  }
  std::string spelt = at != nullptr ? pack->path + "/" + at->name : pack->path;
  return Place{spelt, "", pack, at};
}

std::vector<DirectoryEntry> listPackFolder(const OpenPack& pack, const ArchiveEntry* folder) {
  std::vector<DirectoryEntry> entries{{".", true}, {"..", true}};
  std::string prefix = folder != nullptr ? folder->name + "/" : std::string();
  for (const ArchiveEntry& entry : pack.archive.entries) {
    if (entry.name.size() <= prefix.size() || entry.name.compare(0, prefix.size(), prefix) != 0)
      continue;
    std::string name = entry.name.substr(prefix.size());
    if (name.find('/') != std::string::npos) continue;
    DirectoryEntry listed;
    listed.directory = entry.directory;
    listed.hidden = name[0] == '.';
    listed.archive = isPackEntry(pack, entry);
    listed.size = entry.size;
    listed.name = std::move(name);
    entries.push_back(std::move(listed));
  }
  return entries;
}

bool isPackEntry(const OpenPack& pack, const ArchiveEntry& entry) {
  return !entry.directory &&
         (isArchiveName(lastPathPart(entry.name)) || pack.packsByContent.contains(&entry));
}

int openRegularFile(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotRegular;
    return -1;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags == -1 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    error = kNotRegular;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace platform
