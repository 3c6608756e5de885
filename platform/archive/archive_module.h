// The archive readers are a module of their own (see module_loader.h):
// libzip, libarchive and the libraries they bring (libcrypto, libxml2, ICU
// ...) come in with the first pack opened, never for a run that reads only
// plain files. The disk services call the readers through the table below:
// the module's (archive_loader.h), or the readers linked into a test.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/archive/archive.h"

namespace platform {

// What the readers offer: the functions of archive.h, one for one.
struct ArchiveCalls {
  std::optional<Archive> (*open)(const std::string& path, std::string& error);
  std::optional<Archive> (*openBytes)(std::string bytes, std::string& error);
  std::optional<Archive> (*openInside)(const Archive& outer, const ArchiveEntry& entry,
                                       std::string& error);
  bool (*read)(const Archive& archive, const ArchiveEntry& entry, std::size_t cap, EntryData& out,
               std::string& error);
};

// The readers linked into this binary (a test, fuzzer or benchmark that
// links archive_readers), for a DiskState that should not load the module.
const ArchiveCalls& linkedArchiveReaders();

inline constexpr const char* kArchiveModuleFile = "vorlan-archive.so";
inline constexpr const char* kArchiveModuleEntry = "vorlan_archive_calls_2";
// The module's entry: its calls. The module loader has checked that the
// module comes from the program's own build.
using ArchiveCallsEntry = const ArchiveCalls* (*)();

}  // namespace platform
