// iCE Draw (.IDF): 04h "1.4", then the picture's corners as 16-bit words
// (left, top, right, bottom; the width is right + 1); then the cells as
// (character, attribute) pairs, where the pair 01h 00h starts a run: a
// 16-bit count, then the pair repeated. A 4096-byte 8x16 font and a 48-byte
// palette close the file. Always drawn for bright backgrounds.
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/files/byte_fields.h"

namespace vorlan {
namespace {

constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kFontBytes = 4096;
constexpr std::size_t kPaletteBytes = 48;

}  // namespace

bool readIceDraw(std::string_view bytes, CellArt& art, std::string& error) {
  if (!hasIceDrawSignature(bytes)) {
    error = "no header";
    return false;
  }
  if (bytes.size() < kHeaderBytes + kFontBytes + kPaletteBytes) {
    error = "the file stops short of its header, font and palette";
    return false;
  }
  const std::size_t width = wordAt(bytes, 8) + 1;
  if (!sizeCellArt(art, static_cast<long long>(width), 1, error)) return false;
  const std::size_t fontAt = bytes.size() - kFontBytes - kPaletteBytes;
  const std::string_view data = bytes.substr(kHeaderBytes, fontAt - kHeaderBytes);
  std::size_t row = 0;
  int col = 0;
  const int columns = static_cast<int>(width);
  for (std::size_t at = 0; at + 1 < data.size();) {
    auto ch = static_cast<std::uint8_t>(data[at]), attr = static_cast<std::uint8_t>(data[at + 1]);
    at += 2;
    std::size_t count = 1;
    if (ch == 1 && attr == 0) {
      if (data.size() - at < 4) {
        error = "the picture stops short inside a run";
        return false;
      }
      count = wordAt(data, at);
      ch = static_cast<std::uint8_t>(data[at + 2]);
      attr = static_cast<std::uint8_t>(data[at + 3]);
      at += 4;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!putGrowingCell(art, row, col, ch, attr)) {
        error = "a run goes past the " + std::to_string(kMaxArtCells) + " cells shown";
        return false;
      }
      if (++col == columns) col = 0, ++row;
    }
  }
  art.font.assign(bytes.begin() + static_cast<std::ptrdiff_t>(fontAt),
                  bytes.begin() + static_cast<std::ptrdiff_t>(fontAt + kFontBytes));
  art.fontHeight = 16;
  for (std::size_t i = 0; i < kPaletteBytes; ++i)
    art.palette.push_back(static_cast<std::uint8_t>(bytes[fontAt + kFontBytes + i] & 63));
  art.ice = true;
  return true;
}

}  // namespace vorlan
