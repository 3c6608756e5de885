// What kind of pack a file is, told from its first bytes alone: the disk
// services ask it of every file they list, whatever its name, and the
// readers ask it before they choose one. It needs no library, so a listing
// that finds no pack loads none.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

enum class PackKind {
  kNone,  // no pack this program knows
  kZip,
  kLha,  // LHarc, LHA, LArc and PMarc: one header form for all
  kRar,
  kArj,
  kSevenZip,
  kZoo,  // known, so that it can say it cannot be read
};

// How many first bytes packSignature looks at; fewer will do for a short file.
constexpr std::size_t kPackSignatureBytes = 32;

// The kind the bytes at a file's start show. Beyond each format's magic the
// fixed fields that follow it are checked where the bytes hold them, so that
// art which happens to begin like a pack is not taken for one.
PackKind packSignature(std::string_view head);

}  // namespace platform
