// DOS disk services on the host file system: current directory, directory
// search, whole-file reads. Names are kept exactly as the host gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DirectoryEntry {
  std::string name;  // as the host spells it; "." and ".." included
  bool directory = false;
  bool hidden = false;  // a leading dot, except for "." and ".."
  std::uint64_t size = 0;
};

// The current directory as an absolute host path.
std::string currentDirectory();
// Changes the current directory; returns the system's message on failure.
std::optional<std::string> changeDirectory(const std::string& path);
// All entries of a directory, "." and ".." first, the rest in the host's
// order. On failure returns nothing and sets error to the system's message.
std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path,
                                                         std::string& error);
// Reads up to maxBytes of a file; nothing when it cannot be opened.
std::optional<std::string> readFileBytes(const std::string& path, std::size_t maxBytes = SIZE_MAX);
// The last bytes of a file, where records about it are kept, and its size.
struct FileTail {
  std::string bytes;  // at most the maxBytes asked for
  std::uint64_t fileSize = 0;
};
// Reads up to maxBytes from the end of a file; nothing when it cannot be
// opened or is no regular file (a device has no end to read from).
std::optional<FileTail> readFileTail(const std::string& path, std::size_t maxBytes);
// Joins a directory and a name with the host separator.
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace platform
