// Entry names as archivers wrote them, made into safe paths for a folder view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class NameEncoding {
  kCp437,  // DOS wrote it
  kUtf8,   // the archive marks it UTF-8 (bytes that are not valid UTF-8 are read as CP437)
  kGuess,  // unmarked but possibly converted already: valid UTF-8 with a non-ASCII
           // character is taken as UTF-8, anything else as CP437
};

// Names longer than this, or with more folders, are refused: no DOS tool
// wrote them, and a listing of them could grow without bound.
constexpr std::size_t kMaxEntryNameBytes = 1024;
constexpr std::size_t kMaxEntryNameDepth = 64;

struct EntryPath {
  std::string path;          // UTF-8, components joined by '/', no '/' at either end
  bool endsInSlash = false;  // the archiver marked it a folder that way
};

// The path an entry name stands for: backslashes are separators, "." parts
// are dropped, a trailing '/' is noted. Nothing when the name is unsafe or
// empty: a ".." part, a leading '/', a drive letter, an empty part inside the
// name, a NUL byte, or past the limits above.
std::optional<EntryPath> entryPath(std::string_view raw, NameEncoding encoding);

}  // namespace platform
