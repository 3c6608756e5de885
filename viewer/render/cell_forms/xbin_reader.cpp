// XBin (.XB): "XBIN" 1Ah, the width and height (16-bit, low byte first), the
// font's height in lines and the flags; then a palette of 16 colours (three
// 6-bit values each) and a font of 256 or 512 glyphs when the flags say so,
// then the cells, row after row, plain or in runs.
#include <algorithm>

#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/files/byte_fields.h"

namespace vorlan {
namespace {

constexpr std::size_t kHeaderBytes = 11;
constexpr std::uint8_t kHasPalette = 1;
constexpr std::uint8_t kHasFont = 2;
constexpr std::uint8_t kCompressed = 4;
constexpr std::uint8_t kNonBlink = 8;
constexpr std::uint8_t kFont512 = 16;
constexpr int kMaxFontHeight = 32;

// The runs of a compressed picture: a counter byte, whose top two bits say
// what repeats (nothing, the character, the attribute, or both) and whose
// low six bits are the run's length less one, then the bytes that do not
// repeat.
bool readRuns(std::string_view data, CellArt& art, std::string& error) {
  std::uint8_t* cells = art.cells.data();
  const std::size_t total = art.cells.size() / 2;
  std::size_t at = 0;
  for (std::size_t cell = 0; cell < total;) {
    if (at >= data.size()) {
      error = "the picture stops short after " + std::to_string(cell) + " of " +
              std::to_string(total) + " cells";
      return false;
    }
    const std::uint8_t counter = byteAt(data, at++);
    const int kind = counter >> 6;
    const std::size_t length = (counter & 63u) + 1;
    if (length > total - cell) {
      error = "a run goes past the end of the picture";
      return false;
    }
    const std::size_t needs = kind == 0 ? length * 2 : kind == 3 ? 2 : length + 1;
    if (needs > data.size() - at) {
      error = "the picture stops short inside a run";
      return false;
    }
    std::uint8_t* out = cells + cell * 2;
    const auto* in = reinterpret_cast<const std::uint8_t*>(data.data() + at);
    switch (kind) {
      case 0: std::copy_n(in, length * 2, out); break;
      case 1:
        for (std::size_t i = 0; i < length; ++i) out[2 * i] = in[0], out[2 * i + 1] = in[1 + i];
        break;
      case 2:
        for (std::size_t i = 0; i < length; ++i) out[2 * i] = in[1 + i], out[2 * i + 1] = in[0];
        break;
      default:
        for (std::size_t i = 0; i < length; ++i) out[2 * i] = in[0], out[2 * i + 1] = in[1];
        break;
    }
    at += needs;
    cell += length;
  }
  return true;
}

}  // namespace

int xbinFontLines(std::string_view head) {
  if (!head.starts_with(std::string_view("XBIN\x1A", 5)) || head.size() < kHeaderBytes) return 0;
  return (byteAt(head, 10) & kHasFont) ? byteAt(head, 9) : 0;
}

bool readXBin(std::string_view bytes, CellArt& art, std::string& error) {
  if (!bytes.starts_with(std::string_view("XBIN\x1A", 5))) {
    error = "no header";
    return false;
  }
  if (bytes.size() < kHeaderBytes) {
    error = "the header stops short";
    return false;
  }
  const int width = wordAt(bytes, 5);
  const int height = wordAt(bytes, 7);
  const int fontHeight = byteAt(bytes, 9);
  const std::uint8_t flags = byteAt(bytes, 10);
  if ((flags & kHasFont) && (fontHeight < 1 || fontHeight > kMaxFontHeight)) {
    error = "a font of " + std::to_string(fontHeight) + " lines (1 to 32 can be shown)";
    return false;
  }
  if (!sizeCellArt(art, width, height, error)) return false;
  std::size_t at = kHeaderBytes;
  const std::size_t paletteBytes = (flags & kHasPalette) ? 48 : 0;
  const std::size_t glyphs = (flags & kFont512) ? 512 : 256;
  const std::size_t fontBytes =
      (flags & kHasFont) ? glyphs * static_cast<std::size_t>(fontHeight) : 0;
  if (bytes.size() - at < paletteBytes + fontBytes) {
    error = "the palette or font stops short";
    return false;
  }
  for (std::size_t i = 0; i < paletteBytes; ++i)
    art.palette.push_back(static_cast<std::uint8_t>(byteAt(bytes, at + i) & 63));
  at += paletteBytes;
  if (fontBytes > 0) {
    art.font.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + fontBytes));
    art.fontHeight = fontHeight;
    art.font512 = glyphs == 512;
  }
  at += fontBytes;
  art.ice = (flags & kNonBlink) != 0;
  const std::string_view data = bytes.substr(at);
  if (flags & kCompressed) return readRuns(data, art, error);
  if (data.size() < art.cells.size()) {
    error = "the picture stops short after " + std::to_string(data.size() / 2) + " of " +
            std::to_string(art.cells.size() / 2) + " cells";
    return false;
  }
  std::copy_n(data.data(), art.cells.size(), art.cells.begin());
  return true;
}

}  // namespace vorlan
