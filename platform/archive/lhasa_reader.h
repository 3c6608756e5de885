// LHA/LZH archives through liblhasa, which reads every method of LHarc, LHA,
// LArc and PMarc (-lh0- to -lh7-, -lhx-, -lz4-, -lz5-, -lzs-, -pm0- to
// -pm2-) and headers of levels 0 to 3. Listing walks the headers once and
// notes where each entry's data lies, so that any entry is read on its own,
// in any order, and checked against the CRC-16 and the size its header gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/archive_readers.h"
#include "platform/archive/source_reader.h"

namespace platform {

struct LhaEntry {
  std::string method;  // as the header names it: "-lh5-"
  std::uint64_t dataOffset = 0;
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;
  std::uint16_t crc = 0;
};

struct LhaReader {
  SourceReader source;
  std::vector<LhaEntry> entries;  // every header read, in the archive's order
};

// Opens the archive's bytes; nothing, with the reason in error, when a host
// file cannot be read.
std::unique_ptr<LhaReader> openLha(const ArchiveSource& source, std::string& error);
// Lists up to limit entries (their index is their place in reader.entries);
// more is set when the archive has others. When the archive breaks off
// after some entries, those are kept and damage says why. False, with error
// set, when not even the first header can be read.
bool listLha(LhaReader& reader, std::size_t limit, std::vector<ListedEntry>& entries, bool& more,
             std::string& damage, std::string& error);
// Reads entry index (named name in messages) into out, at most cap bytes;
// cut is set when the entry is larger.
bool readLha(const LhaReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::string& error);

}  // namespace platform
