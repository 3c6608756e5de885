// Paths as the disk services read them: absolute, '/' between parts. They
// are worked out as text, because a path may run on into an archive, where
// the host cannot follow it.
#pragma once

#include <string>
#include <vector>

namespace platform {

using PathParts = std::vector<std::string>;

// The working folder as the system holds it: what relative names are read
// from when its name cannot be had (the folder was deleted) or is longer
// than the system takes in a path. Its ".." is the system's, the folder's
// real parent, so ".." parts are kept after it rather than taking it away.
inline constexpr const char* kWorkingFolderLink = "/proc/self/cwd";

// The parts of path, read from the folder base when it is relative: empty
// and "." parts are dropped, and ".." takes away the part before it (never
// above the root, nor into kWorkingFolderLink).
PathParts pathParts(const std::string& base, const std::string& path);
// The first count parts as an absolute path; "/" for none.
std::string pathFromParts(const PathParts& parts, std::size_t count);
inline std::string pathFromParts(const PathParts& parts) {
  return pathFromParts(parts, parts.size());
}

}  // namespace platform
