// ARJ archives, read here from the format's published notes: the main
// header, then a local header before each file's data, each header checked
// against its CRC-32 and the comments in them passed over. Files packed
// with methods 0 to 4 are read (arj_methods.h) and checked against their
// CRC-32; garbled (password-protected) files and files split across volumes
// say so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/archive_readers.h"
#include "platform/archive/source_reader.h"

namespace platform {

struct ArjEntry {
  std::uint64_t dataOffset = 0;
  std::uint64_t packedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t crc = 0;
  unsigned method = 0;
  unsigned flags = 0;
};

struct ArjReader {
  SourceReader source;
  std::vector<ArjEntry> entries;  // every file and folder header, in the archive's order
};

// Opens the archive and reads its main header; nothing, with the reason in
// error, when the file cannot be read or the main header is damaged.
std::unique_ptr<ArjReader> openArj(const ArchiveSource& source, std::string& error);
// Lists up to limit entries (their index is their place in reader.entries);
// more is set when the archive has others. When the archive breaks off
// after some entries, those are kept and damage says why.
void listArj(ArjReader& reader, std::size_t limit, std::vector<ListedEntry>& entries, bool& more,
             std::string& damage);
// Reads entry index (named name in messages) into out, at most cap bytes;
// cut is set when the entry is larger.
bool readArj(const ArjReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::string& error);

}  // namespace platform
