#include "platform/archive/entry_names.h"

#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace platform {

namespace {

bool readAsUtf8(std::string_view raw, NameEncoding encoding) {
  if (encoding == NameEncoding::kCp437 || !isUtf8(raw)) return false;
  if (encoding == NameEncoding::kUtf8) return true;
  for (char c : raw) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::optional<EntryPath> entryPath(std::string_view raw, NameEncoding encoding) {
  if (raw.empty() || raw.size() > kMaxEntryNameBytes) return std::nullopt;
  if (raw.find('\0') != std::string_view::npos) return std::nullopt;
  // In CP437 and in UTF-8 alike, '/', '\', ':' and '.' are the ASCII bytes,
  // so the name can be taken apart before it is converted.
  std::string name(raw);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  bool driveLetter = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (name.front() == '/' || driveLetter) return std::nullopt;
  EntryPath result;
  result.endsInSlash = name.back() == '/';
  if (result.endsInSlash) name.pop_back();

  std::vector<std::string_view> parts;
  std::string_view rest = name;
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "..") return std::nullopt;
    if (part != ".") parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (parts.empty() || parts.size() > kMaxEntryNameDepth) return std::nullopt;
  bool utf8 = readAsUtf8(raw, encoding);
  for (std::string_view part : parts) {
    if (!result.path.empty()) result.path += '/';
    result.path += utf8 ? std::string(part) : cp437ToUtf8(part);
  }
  return result;
}

}  // namespace platform
