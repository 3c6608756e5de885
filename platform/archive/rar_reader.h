// Old RAR archives read by our own decoders: every entry of RAR 1.3 and 1.4
// archives, and of RAR 1.5 to 4 archives whose entries are stored or packed
// by RAR 1.5 or 2.0. Entries of a solid archive are one stream: the reader
// keeps its place in it, so that entries read in order cost one pass, and
// an entry asked for out of order is reached by unpacking, from the start
// of its stream (or from where the last read stopped, when that lies before
// it), the entries before it, as much of them as solidLead allows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/archive/archive_readers.h"
#include "platform/archive/rar_bits.h"
#include "platform/archive/rar_listing.h"
#include "platform/archive/rar_unpack.h"

namespace platform {

struct RarReader {
  ArchiveSource source;
  RarListing listing;
  // Where the unpacker stands in the solid stream: at entry `at` (before it
  // when made() is 0 and it has not begun), valid unless streamAt is npos.
  RarUnpacker unpacker;
  RarBits bits;
  std::size_t streamAt = SIZE_MAX;
  bool begun = false;
  bool fresh = true;  // the unpacker holds nothing that a solid entry could go on from
  // Packed entries found damaged: a solid entry after one of them fails at
  // once, rather than unpacking the stream up to it again at every read.
  std::vector<bool> damaged;
};

// Whether the walked headers are all ours to read: RAR 1.3/1.4, or RAR 1.5
// to 4 with nothing packed by RAR 2.9 or later.
bool ownsRar(const RarListing& listing);
// Whether entry index is one for libarchive: packed by RAR 2.9 or later and
// not past a solid entry, whose header libarchive refuses. Entries of a
// solid stream of RAR 2.9 and later are read by no one (readRar says so).
bool libarchiveReads(const RarReader& reader, std::size_t index);

// The entries for the archive's listing (rawName, index ...).
void listRar(const RarReader& reader, std::vector<ListedEntry>& entries);

// Reads entry index into out, at most cap bytes (cut set when it is larger);
// skipped counts the bytes of earlier entries unpacked to reach it. Whole
// entries are checked against their CRC.
bool readRar(RarReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::uint64_t& skipped, std::string& error);

}  // namespace platform
