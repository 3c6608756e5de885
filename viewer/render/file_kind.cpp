#include "viewer/render/file_kind.h"

#include <array>

#include "platform/disk.h"

namespace vorlan {
namespace {

struct KindRow {
  const char* extension;
  FileKind kind;
  const char* label;  // nullptr: the kind has no label
};

// In the order the labels are tested; ASC has no label of its own. The
// packs the browser enters are named as such, so that they are not taken for
// art.
constexpr std::array<KindRow, 21> kKinds = {{
    {"ANS", FileKind::Ansi, "9  ANSi Grafix"},
    {"GIF", FileKind::Gif, "9  HighRez Grafic"},
    {"AVT", FileKind::Avatar, "9  Avatar Grafix"},
    {"VRL", FileKind::Vrl, "9  Vorlan"},
    {"TXT", FileKind::Text, "9  Textual File"},
    {"LIT", FileKind::Literary, "9  Literary File"},
    {"ASC", FileKind::Ascii, nullptr},
    {"BIN", FileKind::Cells, "9  BinaryText Grafix"},
    {".XB", FileKind::Cells, "9  XBin Grafix"},
    {"ADF", FileKind::Cells, "9  ArtWorx Grafix"},
    {"IDF", FileKind::Cells, "9  iCE Draw Grafix"},
    {"TND", FileKind::Cells, "9  TundraDraw Grafix"},
    {"PCB", FileKind::Cells, "9  PCBoard Grafix"},
    {"ZIP", FileKind::Pack, "9  ZIP Art Pack"},
    {"LZH", FileKind::Pack, "9  LHA Art Pack"},
    {"LHA", FileKind::Pack, "9  LHA Art Pack"},
    {"LZS", FileKind::Pack, "9  LHA Art Pack"},
    {"PMA", FileKind::Pack, "9  LHA Art Pack"},
    {"ARJ", FileKind::Pack, "9  ARJ Art Pack"},
    {"RAR", FileKind::Pack, "9  RAR Art Pack"},
    {".7Z", FileKind::Pack, "9  7-Zip Art Pack"},
}};

// A pack known by its first bytes alone, whatever its name says.
constexpr const char* kPackLabel = "9  Art Pack";

constexpr const char* kDirectoryLabel = "9 <Directory>";

// The order the default mask tests the extensions in.
constexpr std::array<const char*, 13> kKnownExtensions = {
    "AVT", "ASC", "ANS", "LIT", "VRL", "TXT", "GIF", "BIN", ".XB", "ADF", "IDF", "TND", "PCB"};

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The last three characters, or the whole name when it is shorter.
std::string lastThree(std::string_view name) {
  return upperAscii(name.size() > 3 ? name.substr(name.size() - 3) : name);
}

const KindRow* rowFor(std::string_view name) {
  std::string ext = lastThree(name);
  for (const KindRow& row : kKinds) {
    if (ext != row.extension) continue;
    // A picture is described as one only when the browser will show it so.
    if (row.kind == FileKind::Gif && !isGifName(name)) return nullptr;
    return &row;
  }
  return nullptr;
}

}  // namespace

FileKind fileKind(std::string_view name) {
  if (!name.empty() && name.back() == '\\') return FileKind::Directory;
  const KindRow* row = rowFor(name);
  return row ? row->kind : FileKind::Other;
}

// Pictures and Avatar art go by their real extension: X.GIF.ANS is ANSI art.
bool isGifName(std::string_view name) { return platform::upperExtension(name) == "GIF"; }

ArtForm artFormByName(std::string_view name) {
  struct FormExtension {
    std::string_view extension;
    ArtForm form;
  };
  static constexpr FormExtension kForms[] = {
      {"BIN", ArtForm::BinaryText}, {"XB", ArtForm::XBin},        {"ADF", ArtForm::ArtWorx},
      {"IDF", ArtForm::IceDraw},    {"TND", ArtForm::TundraDraw}, {"PCB", ArtForm::PCBoard}};
  const std::string extension = platform::upperExtension(name);
  for (const FormExtension& f : kForms)
    if (extension == f.extension) return f.form;
  return ArtForm::Text;
}

bool isAvatarName(std::string_view name) { return platform::upperExtension(name) == "AVT"; }

bool isKnownExtension(std::string_view extension) {
  std::string ext = upperAscii(extension);
  for (const char* known : kKnownExtensions)
    if (ext == known) return true;
  return false;
}

bool isScreenFontName(std::string_view name) {
  const std::string upper = upperAscii(name);
  return upper.size() == 12 && upper.starts_with("VRL-FNT") && upper[7] >= '1' && upper[7] <= '3' &&
         upper.ends_with(".BIN");
}

bool listedByDefaultMask(std::string_view name) {
  return isKnownExtension(lastThree(name)) && !isScreenFontName(name);
}

std::string kindLabel(std::string_view name) {
  if (!name.empty() && name.back() == '\\') return kDirectoryLabel;
  const KindRow* row = rowFor(name);
  return row && row->label ? row->label : "";
}

std::string packLabel(std::string_view name) {
  const KindRow* row = rowFor(name);
  return row && row->kind == FileKind::Pack ? row->label : kPackLabel;
}

int colourFromCode(std::string_view code) {
  if (code.empty()) return 0;
  char c = code.front();
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace vorlan
