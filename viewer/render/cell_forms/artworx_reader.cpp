// ArtWorx (.ADF): a version byte, the 64 registers of an EGA palette (three
// 6-bit values each), an 8x16 font of 256 glyphs, then (character,
// attribute) pairs at 80 columns. Drawn for bright backgrounds.
#include <array>

#include "viewer/render/cell_forms/cell_art.h"

namespace vorlan {
namespace {

constexpr std::size_t kPaletteAt = 1;
constexpr std::size_t kPaletteBytes = 64 * 3;
constexpr std::size_t kFontAt = kPaletteAt + kPaletteBytes;
constexpr std::size_t kFontBytes = 256 * 16;
constexpr std::size_t kPairsAt = kFontAt + kFontBytes;

// The EGA registers the 16 text colours are set from.
constexpr std::array<std::size_t, 16> kTextRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                        56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

bool readArtWorx(std::string_view bytes, int columns, CellArt& art, std::string& error) {
  if (bytes.size() < kPairsAt) {
    error = "the file stops short of its header, palette and font";
    return false;
  }
  if (!readCellPairs(bytes.substr(kPairsAt), columns, art, error)) return false;
  art.palette.resize(48);
  for (std::size_t colour = 0; colour < 16; ++colour)
    for (std::size_t c = 0; c < 3; ++c)
      art.palette[colour * 3 + c] =
          static_cast<std::uint8_t>(bytes[kPaletteAt + kTextRegisters[colour] * 3 + c] & 63);
  art.font.assign(bytes.begin() + kFontAt, bytes.begin() + kPairsAt);
  art.fontHeight = 16;
  art.ice = true;
  return true;
}

}  // namespace vorlan
