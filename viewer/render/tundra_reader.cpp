// TundraDraw (.TND): 18h "TUNDRA24", then a stream where 1 moves to a
// position (row, then column, each 32-bit with the high byte first), 2, 4
// and 6 draw a character after setting the foreground, the background or
// both (each colour 32-bit, 0RGB), and any other byte draws itself.
// Characters run left to right and wrap at the picture's width.
#include <algorithm>

#include "viewer/render/cell_art.h"

namespace vorlan {
namespace {

constexpr std::string_view kSignature = "\x18TUNDRA24";
constexpr std::uint8_t kPosition = 1;
constexpr std::uint8_t kForeground = 2;
constexpr std::uint8_t kBackground = 4;
constexpr std::uint8_t kBoth = 6;
constexpr std::uint32_t kStartForeground = 0xAAAAAA;  // light grey on black

std::uint32_t bigEndianAt(std::string_view bytes, std::size_t i) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<std::uint8_t>(bytes[i + k]);
  return v;
}

// Cells the picture grew by have the blank's colours.
void keepBlankColours(CellArt& art) {
  std::size_t i = art.rgb.size();
  art.rgb.resize(art.cells.size());
  for (; i < art.rgb.size(); i += 2) {
    art.rgb[i] = kStartForeground;
    art.rgb[i + 1] = 0;
  }
}

}  // namespace

bool readTundraDraw(std::string_view bytes, int columns, CellArt& art, std::string& error) {
  if (!bytes.starts_with(kSignature)) {
    error = "no header";
    return false;
  }
  if (!sizeCellArt(art, columns, 1, error)) return false;
  const auto width = static_cast<std::size_t>(art.width);
  // A cell takes at least a byte: room for as many as the bytes can draw,
  // so that the picture is not copied as it grows.
  const std::size_t most = std::min(bytes.size(), kMaxArtCells);
  art.cells.reserve(most * 2);
  art.rgb.reserve(most * 2);
  keepBlankColours(art);
  std::uint32_t fg = kStartForeground, bg = 0;
  // The nearest text colours of the last colours drawn in.
  std::uint32_t shownFg = kStartForeground, shownBg = 0;
  int fgColour = kCellArtBlankAttribute, bgColour = 0;
  std::size_t row = 0, col = 0;
  for (std::size_t at = kSignature.size(); at < bytes.size();) {
    const auto code = static_cast<std::uint8_t>(bytes[at++]);
    std::size_t needs = 0;
    if (code == kPosition) needs = 8;
    if (code == kForeground || code == kBackground) needs = 5;
    if (code == kBoth) needs = 9;
    if (needs > bytes.size() - at) {
      error = "the picture stops short inside a code";
      return false;
    }
    if (code == kPosition) {
      const std::uint32_t r = bigEndianAt(bytes, at), c = bigEndianAt(bytes, at + 4);
      at += 8;
      if (c >= width || r >= kMaxArtCells / width) {
        error = "a position (row " + std::to_string(r) + ", column " + std::to_string(c) +
                ") outside the picture";
        return false;
      }
      row = r;
      col = c;
      continue;
    }
    std::uint8_t ch = code;
    if (needs > 0) {
      ch = static_cast<std::uint8_t>(bytes[at++]);
      if (code != kBackground) fg = bigEndianAt(bytes, at) & 0xFFFFFF, at += 4;
      if (code != kForeground) bg = bigEndianAt(bytes, at) & 0xFFFFFF, at += 4;
    }
    if (fg != shownFg) shownFg = fg, fgColour = nearestTextColour(fg);
    if (bg != shownBg) shownBg = bg, bgColour = nearestTextColour(bg);
    const auto attr = static_cast<std::uint8_t>(bgColour << 4 | fgColour);
    const bool grows = row >= static_cast<std::size_t>(art.height);
    if (!putGrowingCell(art, row, static_cast<int>(col), ch, attr)) {
      error = "the picture goes past the " + std::to_string(kMaxArtCells) + " cells shown";
      return false;
    }
    const std::size_t cell = row * width + col;
    if (grows) keepBlankColours(art);
    art.rgb[cell * 2] = fg;
    art.rgb[cell * 2 + 1] = bg;
    if (++col == width) col = 0, ++row;
  }
  keepBlankColours(art);
  art.ice = true;
  return true;
}

}  // namespace vorlan
