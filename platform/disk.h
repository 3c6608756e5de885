// DOS disk services on the host file system: current directory, directory
// search, whole-file reads. Names are kept exactly as the host gives them.
//
// An art pack (a ZIP, LHA, ARJ, RAR or 7-Zip archive) is a second kind of folder: a path
// that runs on past an archive's name ("/art/PACK.ZIP/GROUP/LOGO.ANS")
// leads inside it, and the current directory may lie there. Nothing is ever
// unpacked to disk; an entry is read into memory when it is opened.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DirectoryEntry {
  std::string name;  // as the host (or the archive, in UTF-8) spells it; "." and ".." included
  bool directory = false;
  bool hidden = false;  // a leading dot, except for "." and ".."
  bool archive =
      false;  // a pack, by its name or its first bytes: entered as a folder, not read as art
  std::uint64_t size = 0;
};

// An archive the disk services opened on the way to a path (pack_cache.h).
struct OpenPack;
// The archive readers' calls (archive/archive_module.h).
struct ArchiveCalls;
struct ArchiveEntry;

// The entry read last, kept so that the record at its end, the view of it
// and F9 unpack it once between them.
struct LastEntryRead {
  std::weak_ptr<const OpenPack> pack;
  const ArchiveEntry* entry = nullptr;  // in pack's listing
  std::shared_ptr<const std::string> bytes;
  bool cut = false;     // bytes hold the start of a longer entry
  std::size_t cap = 0;  // what the read was allowed
};

// What the disk services keep from one call to the next: one record per
// program run (in the Machine), so a test can start from a fresh one.
struct DiskState {
  // The current directory: an absolute path that may run on into archives.
  // Empty means the process's own current directory.
  std::string current;
  // Archives opened lately, the most recently used last, so that listing
  // a pack and opening its entries does not open it again every time.
  std::vector<std::shared_ptr<OpenPack>> packs;
  // The readers packs are opened with: set by a test that links them, else
  // the archive module's, loaded at the first pack (archive/archive_loader.h).
  const ArchiveCalls* archiveReaders = nullptr;
  LastEntryRead lastEntry;
  // How often openFile was asked for a file (the reads of whole files and
  // of their ends too), so that a test can see a view open its file once.
  std::uint64_t opens = 0;
};

// The current directory as an absolute path.
std::string currentDirectory(const DiskState& disk);
// Changes the current directory (into an archive too); returns the reason
// on failure and leaves the current directory as it was.
std::optional<std::string> changeDirectory(DiskState& disk, const std::string& path);
// All entries of a directory (or of a folder in an archive, or of an
// archive's root), "." and ".." first, the rest in the host's (or the
// archive's) order. On failure returns nothing and sets error to the reason:
// the system's message, or why the archive cannot be read.
std::optional<std::vector<DirectoryEntry>> listDirectory(DiskState& disk, const std::string& path,
                                                         std::string& error);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A file opened for reading: a regular host file (never a device or a pipe,
// which could keep the program waiting for ever), or an archive's entry read
// whole into memory.
struct OpenedFile {
  std::unique_ptr<std::FILE, FileCloser> host;  // the host file; null for an entry
  std::string_view entry;                       // the entry's bytes, in held
  std::shared_ptr<const std::string> held;      // shared with the disk's last entry read
  bool cut = false;  // the entry is longer than the cap: entry holds its start
};

// What an archive's entry may fill in memory when nothing smaller is asked.
inline constexpr std::size_t kEntryCap = std::size_t{64} << 20;

// Opens a file for reading. An entry is read at once, at most cap bytes of
// it. False, with the reason in error, when there is no such file, it is a
// folder or no regular file, or the entry cannot be read (damaged,
// encrypted, an unknown method).
bool openFile(DiskState& disk, const std::string& path, OpenedFile& out, std::string& error,
              std::size_t cap = kEntryCap);
// What the listing of a folder in a pack leaves out, in a line for the
// user: that the pack breaks off (damaged or cut short), that entries were
// left out for their names or past the most a pack may hold. Nothing for a
// whole pack, and for a host folder.
std::optional<std::string> packNote(DiskState& disk, const std::string& path);

// Reads up to maxBytes of a file; nothing when it cannot be opened.
std::optional<std::string> readFileBytes(DiskState& disk, const std::string& path,
                                         std::size_t maxBytes = SIZE_MAX);

// The last bytes of a file, where records about it are kept, and its size.
struct FileTail {
  std::string bytes;  // at most the maxBytes asked for
  std::uint64_t fileSize = 0;
};
// What a listing may unpack to read the ends of a pack's entries (their
// SAUCE records): an entry is unpacked only when all of it fits in both
// figures, and what it fills is taken from the second, so that no pack,
// however it is made, keeps a listing busy for long.
struct UnpackBudget {
  std::size_t perEntry = std::size_t{1} << 20;
  std::size_t left = std::size_t{16} << 20;
};

// Reads up to maxBytes from the end of a file (an archive's entry too);
// nothing when it cannot be opened or is no regular file (a device has no
// end to read from). With a budget, an entry that does not fit in it is
// not unpacked and gives nothing.
std::optional<FileTail> readFileTail(DiskState& disk, const std::string& path, std::size_t maxBytes,
                                     UnpackBudget* budget = nullptr);
// The same ends, and the first bytes, of a file already opened: read where
// they lie, so that its reading still starts at its first byte.
std::optional<FileTail> readOpenedTail(const OpenedFile& file, std::size_t maxBytes);
std::string readOpenedHead(const OpenedFile& file, std::size_t maxBytes);

enum class PathKind { kMissing, kFolder, kFile };
// What a path names, and the path as the disk services spell it (absolute,
// with entry names as the archive has them). A pack (a file named as one or
// beginning as one, or any path given with a '/' at its end) counts as a
// folder. kMissing, with the reason in error, when it leads nowhere or
// through an archive that cannot be read.
PathKind pathKind(DiskState& disk, const std::string& path, std::string& spelt, std::string& error);

// Whether a file's name marks it as a pack that the browser enters: a pack
// row of the kinds table (platform/file_kinds.h): ZIP, LZH, LHA, LZS, PMA,
// ARJ, RAR and 7Z, and ZOO, which cannot be read, so that it says why
// instead of showing as text. A file of another name is a pack too when its
// first bytes say so (archive/pack_signature.h).
bool isArchiveName(const std::string& name);
// The real extension of a name (what follows its last dot) in upper case;
// empty without a dot.
std::string upperExtension(std::string_view name);

// Joins a directory and a name with the host separator.
std::string joinPath(const std::string& directory, const std::string& name);
// The folder a path lies in and its last part, as the disk services read
// the path (relative ones from the current directory).
std::string parentPath(const DiskState& disk, const std::string& path);
std::string lastPathPart(const std::string& path);

}  // namespace platform
