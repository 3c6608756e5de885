// Zip archives through libzip, with our own decoders for the PKZIP 1.x
// methods libzip does not know (it still lists them and hands out their raw
// bytes).
#pragma once

#include <zip.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/archive/archive_readers.h"
#include "platform/archive/zip_directory.h"

namespace platform {

struct ZipReader {
  ZipReader() = default;
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  ~ZipReader();

  zip_t* zip = nullptr;
  ArchiveSource source;  // libzip reads from it as long as the reader is open
  // The central directory's flags and raw names, index for index with
  // libzip's entries; nothing when they could not be lined up.
  std::optional<ZipDirectory> directory;
};

std::unique_ptr<ZipReader> openZip(const ArchiveSource& source, std::string& error);
// Up to limit entries; more is set when the archive has others.
void listZip(ZipReader& reader, std::size_t limit, std::vector<ListedEntry>& entries, bool& more);
// Reads entry index (named name in messages) into out, at most cap bytes;
// cut is set when the entry is larger. Checks the CRC of whole entries.
bool readZip(ZipReader& reader, std::size_t index, const std::string& name, std::size_t cap,
             std::string& out, bool& cut, std::string& error);

}  // namespace platform
