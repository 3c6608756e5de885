#include "platform/file_kinds.h"

namespace platform {
namespace {

using K = FileKind;
using F = ArtForm;
constexpr bool kListed = true;

// ASC has no label of its own. Packs are described as such, so that they
// are not taken for art; ZOO, which has no reader, has no label.
constexpr KindRow kKinds[] = {
    {"ANS", K::Ansi, F::Text, "9  ANSi Grafix", kListed},
    {"GIF", K::Gif, F::Text, "9  HighRez Grafic", kListed},
    {"AVT", K::Avatar, F::Text, "9  Avatar Grafix", kListed},
    {"VRL", K::Vrl, F::Text, "9  Vorlan", kListed},
    {"TXT", K::Text, F::Text, "9  Textual File", kListed},
    {"LIT", K::Literary, F::Text, "9  Literary File", kListed},
    {"ASC", K::Ascii, F::Text, "", kListed},
    {"BIN", K::Cells, F::BinaryText, "9  BinaryText Grafix", kListed},
    {"XB", K::Cells, F::XBin, "9  XBin Grafix", kListed},
    {"ADF", K::Cells, F::ArtWorx, "9  ArtWorx Grafix", kListed},
    {"IDF", K::Cells, F::IceDraw, "9  iCE Draw Grafix", kListed},
    {"TND", K::Cells, F::TundraDraw, "9  TundraDraw Grafix", kListed},
    {"PCB", K::Cells, F::PCBoard, "9  PCBoard Grafix", kListed},
    {"ZIP", K::Pack, F::Text, "9  ZIP Art Pack", false},
    {"LZH", K::Pack, F::Text, "9  LHA Art Pack", false},
    {"LHA", K::Pack, F::Text, "9  LHA Art Pack", false},
    {"LZS", K::Pack, F::Text, "9  LHA Art Pack", false},
    {"PMA", K::Pack, F::Text, "9  LHA Art Pack", false},
    {"ARJ", K::Pack, F::Text, "9  ARJ Art Pack", false},
    {"RAR", K::Pack, F::Text, "9  RAR Art Pack", false},
    {"7Z", K::Pack, F::Text, "9  7-Zip Art Pack", false},
    {"ZOO", K::Pack, F::Text, "", false},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameLetters(std::string_view text, std::string_view upperCase) {
  if (text.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (upper(text[i]) != upperCase[i]) return false;
  return true;
}

}  // namespace

std::span<const KindRow> kindRows() { return kKinds; }

const KindRow* kindOfExtension(std::string_view extension) {
  for (const KindRow& row : kKinds)
    if (sameLetters(extension, row.extension)) return &row;
  return nullptr;
}

const KindRow* kindOfLastThree(std::string_view name) {
  if (name.size() < 3) return nullptr;
  const std::string_view last = name.substr(name.size() - 3);
  for (const KindRow& row : kKinds) {
    const bool ends = row.extension.size() == 3
                          ? sameLetters(last, row.extension)
                          : last[0] == '.' && sameLetters(last.substr(1), row.extension);
    if (ends) return &row;
  }
  return nullptr;
}

}  // namespace platform
