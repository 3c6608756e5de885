// Art packs: ZIP (with every PKZIP method), LHA/LZH, ARJ, RAR and 7-Zip
// archives, each known by its first bytes whatever its name. An
// archive is opened from a host file or from bytes in memory (an archive
// inside another is opened from the bytes of its entry), listed once, and
// its entries read into memory on demand, each with a cap on its size.
//
// Names reach callers in UTF-8 with '/' between folders: CP437 as DOS wrote
// them unless the archive marks them UTF-8. Entries whose names could step
// out of a folder (absolute, a drive letter, "..", empty parts) are left out
// and counted. Nothing an archive holds can make these functions crash, hang,
// or hold more memory than the caps below allow.
//
// These functions are the readers themselves, linked into the archive module
// and into the tests that drive them. The disk services reach them through
// the table of archive_module.h: the module's, loaded at the first archive
// opened (archive_loader.h), or the linked one a test hands them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ArchiveFormat { kZip, kLha, kRar, kArj, kSevenZip };

// Entries kept from one archive, implied folders included: a 16-bit count,
// as DOS archivers had.
constexpr std::size_t kMaxArchiveEntries = 65535;
// Archives inside archives: this many levels below one opened from a host
// file or plain bytes.
constexpr int kMaxArchiveNesting = 4;
// What one entry may expand to unless the caller asks for another cap.
constexpr std::size_t kDefaultEntryCap = std::size_t{64} << 20;

struct ArchiveEntry {
  std::string name;  // UTF-8 path in the archive: '/' between parts, none at the ends
  bool directory = false;
  bool implied = false;    // a folder with no entry of its own, known from the paths inside it
  bool encrypted = false;  // reading it fails with "NAME is encrypted"
  std::uint64_t size = 0;  // as the archive states it; a damaged or hostile one may lie
  std::size_t index = 0;   // its place among the archive's own entries, for reading
};

struct ArchiveHandle;  // the open reader and the bytes or file it reads from
// Frees a handle with the code that made it (the module's or the linked
// readers'), so a handle never meets another copy's allocator.
struct ArchiveHandleDeleter {
  void (*close)(ArchiveHandle* handle) = nullptr;
  void operator()(ArchiveHandle* handle) const {
    if (close != nullptr) close(handle);
  }
};

struct Archive {
  ArchiveFormat format = ArchiveFormat::kZip;
  // In the archive's order; each implied folder comes just before the first
  // entry inside it, and a folder is listed once however often it is named.
  std::vector<ArchiveEntry> entries;
  std::size_t refusedNames = 0;  // entries left out for their names
  bool tooManyEntries = false;   // entries past kMaxArchiveEntries were left out
  std::string damage;            // why the listing broke off early; empty when it did not
  int depth = 0;                 // how many archives this one is inside
  std::size_t heldBytes = 0;     // the archive's own bytes held in memory (one read from bytes)
  std::unique_ptr<ArchiveHandle, ArchiveHandleDeleter> handle;
};

// Opens the archive in a host file, recognising its format by its content.
// On failure returns nothing and sets error to the reason: the system's
// message when the file cannot be read, "ZOO archives cannot be opened",
// "not an archive the viewer can open", "the archive is encrypted" (its
// names too), or "the archive is damaged (...)".
std::optional<Archive> openArchive(const std::string& path, std::string& error);
// The same for an archive held in memory.
std::optional<Archive> openArchiveBytes(std::string bytes, std::string& error);
// Opens the archive that an entry of outer holds, one level deeper. Refuses
// (with the reason in error) past kMaxArchiveNesting, so that a pack that
// holds itself ends there, and an entry larger than kDefaultEntryCap.
std::optional<Archive> openArchiveInside(const Archive& outer, const ArchiveEntry& entry,
                                         std::string& error);

struct EntryData {
  std::string bytes;
  bool cut = false;  // the entry is larger than the cap: bytes holds its first cap bytes
  // What reaching it took: the bytes of the entries before it in a solid
  // RAR stream that were unpacked for this read (set when it fails too).
  std::uint64_t skipped = 0;
};

// Reads an entry of archive's listing (a file, not a folder) into out. At
// most cap bytes are read and held: a larger entry is handed back cut, as a
// Ctrl-Z would end a text file. An entry of a solid RAR archive is reached
// through the entries before it, at most a few times cap of them (see
// rar_reader.h). A whole entry is checked against the CRC its
// archive stores; a cut one cannot be. On failure returns false, leaves out
// empty and sets error: "NAME is encrypted", "NAME continues in another
// volume", "NAME uses compression method M, which the viewer cannot read",
// "NAME is damaged (...)", or "NAME cannot be read (...)" with libarchive's
// words.
bool readEntry(const Archive& archive, const ArchiveEntry& entry, std::size_t cap, EntryData& out,
               std::string& error);

}  // namespace platform
