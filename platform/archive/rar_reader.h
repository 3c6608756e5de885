// RAR archives read by our own decoders: every entry of RAR 1.3 and 1.4
// archives, and of RAR 1.5 to 4 archives whose entries are stored or packed
// by RAR 1.5, 2.0 or 2.9 (RAR 2.9 to 4), save the plain (not solid) ones
// packed by RAR 2.9 alone, which libarchive reads. Entries of a solid
// archive are one stream: the reader keeps its place in it, so that entries
// read in order cost one pass, and an entry asked for out of order is
// reached by unpacking, from the start of its stream (or from where the
// last read stopped, when that lies before it), the entries before it, as
// much of them as solidLead allows.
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
  // Packed entries found damaged, or asking for what the reader does not
  // do: a solid entry after one of them fails at once, rather than
  // unpacking the stream up to it again at every read.
  enum class Failure : std::uint8_t { kNone, kDamaged, kRefused };
  std::vector<Failure> failed;
};

// Whether the walked headers are all ours to read: RAR 1.3/1.4, or RAR 1.5
// to 4 with every packed entry of a method we decode, unless they are all
// RAR 2.9's, none is solid and no two files share a name (libarchive reads
// those packs; it takes a file named as the one before it for more of that
// file, and would list the two as one).
bool ownsRar(const RarListing& listing);
// Whether entry index is one for libarchive, in a pack that is not ours but
// has solid entries (whose headers libarchive refuses): packed by a method
// we do not decode, and not past a solid entry. The others of its method
// are read by no one (readRar says so).
bool libarchiveReads(const RarReader& reader, std::size_t index);

// The entries for the archive's listing (rawName, index ...).
void listRar(const RarReader& reader, std::vector<ListedEntry>& entries);

// Reads entry index into out, at most cap bytes (cut set when it is larger);
// skipped counts the bytes of earlier entries unpacked to reach it. Whole
// entries are checked against their CRC.
bool readRar(RarReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::uint64_t& skipped, std::string& error);

}  // namespace platform
