// What the readers of each format share: where the archive's bytes are, the
// entries as a reader lists them, and the wording of their errors.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/archive/entry_names.h"

namespace platform {

// A host file, or bytes in memory (set when the archive is read from them).
struct ArchiveSource {
  std::string path;
  std::shared_ptr<const std::string> bytes;
};

// An entry as the archive states it, before its name is checked.
struct ListedEntry {
  std::string rawName;
  NameEncoding encoding = NameEncoding::kCp437;
  bool directory = false;
  bool encrypted = false;
  std::uint64_t size = 0;
  std::size_t index = 0;
};

// The CRC-32 that ZIP and RAR store for an entry's data.
inline std::uint32_t crc32Of(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// How much of the entries before one in a solid archive a read may unpack
// to reach it: four times its cap, and at least 4 MB. A read that gets no
// further keeps its place, so the next read in order goes on from there.
inline std::uint64_t solidLead(std::size_t cap) {
  return std::uint64_t{std::max<std::size_t>(cap, std::size_t{1} << 20)} * 4;
}

inline std::string solidLeadMessage(const std::string& name) {
  return name + " cannot be read (the entries before it in its solid stream are too large to " +
         "unpack for it)";
}

inline std::string encryptedMessage(const std::string& name) { return name + " is encrypted"; }

inline std::string methodMessage(const std::string& name, const std::string& method) {
  return name + " uses compression method " + method + ", which the viewer cannot read";
}

inline std::string otherVolumeMessage(const std::string& name) {
  return name + " continues in another volume";
}

inline std::string damagedEntryMessage(const std::string& name, const std::string& why) {
  return name + " is damaged (" + why + ")";
}

// How reading an entry of `size` bytes ends, once out holds what was made
// of it (at most cap bytes): damaged, with why, when its data failed; cut
// when the entry is larger than the cap; else whole, and held to its CRC by
// crcMatches. Nothing is handed back of an entry that failed.
inline bool finishEntry(const std::string& name, std::uint64_t size, std::size_t cap,
                        const std::string& why, const std::function<bool()>& crcMatches,
                        std::string& out, bool& cut, std::string& error) {
  cut = why.empty() && size > cap;
  if (cut || (why.empty() && crcMatches())) return true;
  error = damagedEntryMessage(name, why.empty() ? "CRC check failed" : why);
  out.clear();
  return false;
}

inline std::string damagedArchiveMessage(const std::string& why) {
  return "the archive is damaged (" + why + ")";
}

}  // namespace platform
