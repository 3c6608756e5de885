// The archive readers are a module of their own (see module_loader.h):
// libzip, libarchive and the libraries they bring (libcrypto, libxml2, ICU
// ...) come in with the first pack opened, never for a run that reads only
// plain files. The programs reach the readers through archive.h as ever;
// archive_loader.cpp forwards those calls to the table below.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/archive/archive.h"

namespace platform {

// What the module offers: the functions of archive.h, one for one.
struct ArchiveCalls {
  std::optional<Archive> (*open)(const std::string& path, std::string& error);
  std::optional<Archive> (*openBytes)(std::string bytes, std::string& error);
  std::optional<Archive> (*openInside)(const Archive& outer, const ArchiveEntry& entry,
                                       std::string& error);
  bool (*read)(const Archive& archive, const ArchiveEntry& entry, std::size_t cap, EntryData& out,
               std::string& error);
  void (*close)(ArchiveHandle* handle);
};

// The sizes of the records both sides hand each other: a module built
// from other headers than the program's differs in one of them and is
// refused rather than trusted.
struct ArchiveLayout {
  std::size_t calls = sizeof(ArchiveCalls);
  std::size_t archive = sizeof(Archive);
  std::size_t entry = sizeof(ArchiveEntry);
  std::size_t data = sizeof(EntryData);
  bool operator==(const ArchiveLayout&) const = default;
};

inline constexpr const char* kArchiveModuleFile = "vorlan-archive.so";
inline constexpr const char* kArchiveModuleEntry = "vorlan_archive_calls_1";
// The module's entry: its calls, for a program whose records are laid out
// as `layout`; nothing, with the reason in error, for one of another build.
using ArchiveCallsEntry = const ArchiveCalls* (*)(const ArchiveLayout& layout, std::string* error);

}  // namespace platform
