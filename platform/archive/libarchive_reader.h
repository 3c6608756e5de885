// RAR and 7-Zip archives through libarchive, which reads them as a stream:
// listing walks every header once, and reading goes on from where the last
// read stopped, so entries read in the archive's order cost one pass in all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/archive/archive_readers.h"
#include "platform/archive/rar_headers.h"

namespace platform {

enum class StreamFormat { kRar, kSevenZip };

class Pass;
struct PassDeleter {
  void operator()(Pass* pass) const;
};

struct StreamReader {
  ArchiveSource source;
  StreamFormat format = StreamFormat::kRar;
  // A RAR 4 archive's file headers, walked once when it is listed.
  std::vector<RarFileHeader> rarHeaders;
  // The pass the last read left open, and the entry it stands before.
  std::unique_ptr<Pass, PassDeleter> pass;
  std::size_t passAt = 0;
};

// Lists up to limit entries; more is set when the archive has others. When
// the archive breaks off after some entries, those are kept and damage says
// why. False, with error set, when not even the first header can be read.
bool listStream(StreamReader& reader, std::size_t limit, std::vector<ListedEntry>& entries,
                bool& more, std::string& damage, std::string& error);
// Reads entry index (named name in messages) into out, at most cap bytes;
// cut is set when the entry is larger. Whole entries are checked against
// their CRC: by libarchive (packed RAR files, 7-Zip's streams) and here (the
// CRC-32 of RAR 4 headers, which libarchive leaves unread for stored files).
bool readStream(StreamReader& reader, std::size_t index, const std::string& name, std::size_t cap,
                std::string& out, bool& cut, std::string& error);

}  // namespace platform
