// Where a path leads, for the disk services: to a host file or folder, or
// into an archive, whose opened form is kept in the DiskState for the next
// look.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/archive/archive.h"
#include "platform/disk.h"

namespace platform {

// A host file as it stood when it was opened; a pack whose file has changed
// since is opened afresh.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedNanos = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct OpenPack {
  OpenPack() = default;
  OpenPack(const OpenPack&) = delete;
  OpenPack& operator=(const OpenPack&) = delete;
  ~OpenPack();

  std::string path;  // its own path as the disk services spell it
  Archive archive;
  // Its entries by name: a name may be both a file's and a folder's.
  std::unordered_multimap<std::string, const ArchiveEntry*> byName;
  // The ends of its files as a listing reads them (readFileTail with a
  // budget): all read at the first ask, in the pack's own order, since LHA
  // and RAR entries can only be reached going forward. tailBytes is how
  // much of each end was kept; an entry left out did not fit the budget.
  bool tailsRead = false;
  std::size_t tailBytes = 0;
  std::unordered_map<const ArchiveEntry*, FileTail> tails;
  // Its files with no extension that begin as packs do, found when it was
  // opened: entered as the packs their names say they are.
  std::unordered_set<const ArchiveEntry*> packsByContent;
  std::string hostPath;  // the host file it is, or lies in (for one inside another)
  FileIdentity host;     // that file when it was opened
  int fd = -1;           // a host file's descriptor, kept open while the archive reads from it
};

// Where a path leads: a host path, or a place in an archive (its root when
// entry is null, else the entry the path names).
struct Place {
  std::string path;  // the path as the disk services spell it
  std::string host;  // set when pack is null
  std::shared_ptr<OpenPack> pack;
  const ArchiveEntry* entry = nullptr;  // points into pack->archive
};

// Resolves a path (relative ones from the current directory). With
// wantFolder, a path that ends at an archive (a host file or an entry) means
// the inside of it. Nothing, with the reason in error, when the path leads
// nowhere in an archive or through one that cannot be read; a host path is
// not looked at beyond what finding an archive on it takes.
std::optional<Place> resolvePath(DiskState& disk, const std::string& path, bool wantFolder,
                                 std::string& error);

// Whether an entry of the pack is a pack itself, entered as a folder: by
// its name, or (with no extension) by its first bytes.
bool isPackEntry(const OpenPack& pack, const ArchiveEntry& entry);

// The entries of a folder in an archive (its root when folder is null), in
// the archive's order.
std::vector<DirectoryEntry> listPackFolder(const OpenPack& pack, const ArchiveEntry* folder);

// Opens a host file for reading only when it is a regular file, without
// ever waiting on a pipe or a device: it is checked first, and opened
// without blocking in case something else has been put there meanwhile.
// Returns the descriptor, or -1 with the reason in error.
int openRegularFile(const std::string& path, std::string& error);

}  // namespace platform
