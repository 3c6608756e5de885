#include "platform/disk_paths.h"

namespace platform {
namespace {

bool isWorkingFolderLink(const PathParts& parts) {
  return parts.size() == 3 && parts[0] == "proc" && parts[1] == "self" && parts[2] == "cwd";
}

void addParts(PathParts& parts, const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (isWorkingFolderLink(parts) || (!parts.empty() && parts.back() == ".."))
        parts.push_back(std::move(part));
      else if (!parts.empty())
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = slash + 1;
  }
}

}  // namespace

PathParts pathParts(const std::string& base, const std::string& path) {
  PathParts parts;
  if (path.empty() || path[0] != '/') addParts(parts, base);
  addParts(parts, path);
  return parts;
}

std::string pathFromParts(const PathParts& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) out += "/" + parts[i];
  return out.empty() ? "/" : out;
}

}  // namespace platform
