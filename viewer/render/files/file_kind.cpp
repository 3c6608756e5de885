#include "viewer/render/files/file_kind.h"

#include "platform/disk.h"

namespace vorlan {
namespace {

using platform::KindRow;

constexpr const char* kDirectoryLabel = "9 <Directory>";
// A pack known by its first bytes alone, whatever its name says.
constexpr const char* kPackLabel = "9  Art Pack";

bool isDirectoryName(std::string_view name) { return !name.empty() && name.back() == '\\'; }

// The row a browser row's name takes, by its last three characters.
const KindRow* rowFor(std::string_view name) {
  const KindRow* row = platform::kindOfLastThree(name);
  // A picture is described as one only when the browser will show it so.
  if (row && row->kind == FileKind::Gif && !isGifName(name)) return nullptr;
  return row;
}

// The row of a name's real extension.
const KindRow* rowOfExtension(std::string_view name) {
  return platform::kindOfExtension(platform::upperExtension(name));
}

}  // namespace

FileKind fileKind(std::string_view name) {
  if (isDirectoryName(name)) return FileKind::Directory;
  const KindRow* row = rowFor(name);
  return row ? row->kind : FileKind::Other;
}

// Pictures and Avatar art go by their real extension: X.GIF.ANS is ANSI art.
bool isGifName(std::string_view name) {
  const KindRow* row = rowOfExtension(name);
  return row && row->kind == FileKind::Gif;
}

ArtForm artFormByName(std::string_view name) {
  const KindRow* row = rowOfExtension(name);
  return row ? row->form : ArtForm::Text;
}

bool isAvatarName(std::string_view name) {
  const KindRow* row = rowOfExtension(name);
  return row && row->kind == FileKind::Avatar;
}

bool isKnownExtension(std::string_view extension) {
  const KindRow* row = extension.size() == 3 ? platform::kindOfLastThree(extension) : nullptr;
  return row && row->listedByDefault;
}

bool isScreenFontName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper.size() == 12 && upper.starts_with("VRL-FNT") && upper[7] >= '1' && upper[7] <= '3' &&
         upper.ends_with(".BIN");
}

bool listedByDefaultMask(std::string_view name) {
  const KindRow* row = platform::kindOfLastThree(name);
  return row && row->listedByDefault && !isScreenFontName(name);
}

std::string kindLabel(std::string_view name) {
  if (isDirectoryName(name)) return kDirectoryLabel;
  const KindRow* row = rowFor(name);
  return row ? std::string(row->label) : std::string();
}

std::string packLabel(std::string_view name) {
  const KindRow* row = rowFor(name);
  return row && row->kind == FileKind::Pack && !row->label.empty() ? std::string(row->label)
                                                                   : kPackLabel;
}

int colourFromCode(std::string_view code) {
  if (code.empty()) return 0;
  char c = code.front();
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace vorlan
