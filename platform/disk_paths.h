// Paths as the disk services read them: absolute, '/' between parts. They
// are worked out as text, because a path may run on into an archive, where
// the host cannot follow it.
#pragma once

#include <string>
#include <vector>

namespace platform {

using PathParts = std::vector<std::string>;

// The parts of path, read from the folder base when it is relative: empty
// and "." parts are dropped, and ".." takes away the part before it (never
// above the root).
PathParts pathParts(const std::string& base, const std::string& path);
// The first count parts as an absolute path; "/" for none.
std::string pathFromParts(const PathParts& parts, std::size_t count);
inline std::string pathFromParts(const PathParts& parts) {
  return pathFromParts(parts, parts.size());
}

}  // namespace platform
