// The headers of a RAR archive of the old kind, walked here: RAR 1.5 to 4
// ("Rar!" and a 7-byte marker block) and RAR 1.3/1.4 ("RE~^"), with their
// old-style archive and file comments, which are passed over (no header
// counts as damaged for holding one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/entry_names.h"
#include "platform/archive/read_at.h"

namespace platform {

struct RarEntry {
  std::string name;  // as stored; UTF-8 when encoding says so
  NameEncoding encoding = NameEncoding::kCp437;
  bool directory = false;
  bool encrypted = false;
  bool split = false;  // continued from or in another volume
  bool solid = false;  // goes on from the entries before it
  bool stored = false;
  int version = 0;  // the unpack version its data needs (15 for RAR 1.3/1.4)
  int method = 0;   // as stored: '0' to '5' (0 to 5 in RAR 1.3/1.4)
  std::uint64_t packedAt = 0;
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;  // CRC-32, or for RAR 1.3/1.4 a 16-bit checksum
};

struct RarListing {
  bool rar13 = false;             // "RE~^"
  bool solid = false;             // the main header says so
  bool encryptedHeaders = false;  // nothing past the main header can be read
  std::vector<RarEntry> entries;  // the file headers in order, up to the limit
  bool more = false;              // headers past the limit were left
  std::string damage;             // why the walk stopped before the end; empty when it did not
};

// Whether the head of a file (its first bytes) is an old RAR archive.
bool isOldRar(const std::uint8_t* head, std::size_t length);

// Walks the archive's headers. False when it is no old RAR archive, or not
// even its main header can be read (damage then says why).
bool walkRar(const ReadAt& readAt, std::uint64_t fileSize, std::size_t limit, RarListing& listing);

}  // namespace platform
