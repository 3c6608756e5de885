// TundraDraw (.TND): 18h "TUNDRA24", then a stream where 1 moves to a
// position (row, then column, each 32-bit with the high byte first), 2, 4
// and 6 draw a character after setting the foreground, the background or
// both (each colour 32-bit, 0RGB), and any other byte draws itself.
// Characters run left to right and wrap at the picture's width.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "viewer/render/cell_forms/cell_art.h"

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
  std::memcpy(&v, bytes.data() + i, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  return v;
}

// Whether a byte is a code rather than a character: 1, 2, 4 or 6.
constexpr unsigned kCodes = 1u << kPosition | 1u << kForeground | 1u << kBackground | 1u << kBoth;
constexpr bool isCode(std::uint8_t b) { return b < 8 && (kCodes >> b & 1u) != 0; }

// Cells the picture grew by have the blank's colours.
void keepBlankColours(CellArt& art) {
  std::size_t i = art.rgb.size();
  art.rgb.resize(art.cells.size());
  for (; i < art.rgb.size(); i += 2) {
    art.rgb[i] = kStartForeground;
    art.rgb[i + 1] = 0;
  }
}

// The nearest text colours of the colours a piece has used: a piece keeps
// to a few, and changes between them all the time. Two colours a slot,
// the one used last first.
class NearestColours {
 public:
  int operator()(std::uint32_t rgb) {
    // Every bit of the colour stirred into the slot's (MurmurHash3's
    // finish), so that colours a step apart do not share a few slots.
    std::uint32_t h = rgb ^ rgb >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    Slot& slot = slots_[h % kSlots];
    if (slot.rgb[0] != rgb) {
      if (slot.rgb[1] != rgb) {
        slot.rgb[1] = rgb;
        slot.colour[1] = static_cast<std::uint8_t>(nearestTextColour(rgb));
      }
      std::swap(slot.rgb[0], slot.rgb[1]);
      std::swap(slot.colour[0], slot.colour[1]);
    }
    return slot.colour[0];
  }

 private:
  static constexpr std::size_t kSlots = 64;
  struct Slot {
    // No colour of 24 bits is all ones in 32: every slot starts empty.
    std::array<std::uint32_t, 2> rgb{~0u, ~0u};
    std::array<std::uint8_t, 2> colour{};
  };
  std::array<Slot, kSlots> slots_{};
};

// Makes the picture reach down to `row`, its new cells blank; false past
// kMaxArtCells.
bool reachRow(CellArt& art, std::size_t row) {
  if (row < static_cast<std::size_t>(art.height)) return true;
  if (!growAndPutCell(art, row, 0, kCellArtBlank, kCellArtBlankAttribute)) return false;
  keepBlankColours(art);
  return true;
}

// Characters that draw themselves, as far as `run` goes: the run keeps its
// colours, so each cell is only stored. How many were.
std::size_t storeRun(std::string_view run, std::uint8_t attr, std::uint32_t fg, std::uint32_t bg,
                     std::uint8_t* cells, std::uint32_t* colours) {
  std::size_t drawn = 0;
  while (drawn < run.size() && !isCode(static_cast<std::uint8_t>(run[drawn]))) {
    cells[drawn * 2] = static_cast<std::uint8_t>(run[drawn]);
    cells[drawn * 2 + 1] = attr;
    colours[drawn * 2] = fg;
    colours[drawn * 2 + 1] = bg;
    ++drawn;
  }
  return drawn;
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
  NearestColours nearest;
  auto attr = static_cast<std::uint8_t>(kCellArtBlankAttribute);
  std::size_t row = 0, col = 0;
  std::size_t at = kSignature.size();
  while (at < bytes.size()) {
    const auto code = static_cast<std::uint8_t>(bytes[at]);
    if (code == kPosition) {
      if (8 > bytes.size() - at - 1) break;
      const std::uint32_t r = bigEndianAt(bytes, at + 1), c = bigEndianAt(bytes, at + 5);
      at += 9;
      if (c >= width || r >= kMaxArtCells / width) {
        error = "a position (row " + std::to_string(r) + ", column " + std::to_string(c) +
                ") outside the picture";
        return false;
      }
      row = r;
      col = c;
      continue;
    }
    if (!reachRow(art, row)) {
      error = "the picture goes past the " + std::to_string(kMaxArtCells) + " cells shown";
      return false;
    }
    const std::size_t cell = row * width + col;
    std::uint8_t* cells = art.cells.data() + cell * 2;
    std::uint32_t* colours = art.rgb.data() + cell * 2;
    std::size_t drawn = 0;
    if (isCode(code)) {
      // One character in new colours.
      const std::size_t needs = code == kBoth ? 9 : 5;
      if (needs > bytes.size() - at - 1) break;
      const auto ch = static_cast<std::uint8_t>(bytes[at + 1]);
      std::size_t from = at + 2;
      if (code != kBackground) fg = bigEndianAt(bytes, from) & 0xFFFFFF, from += 4;
      if (code != kForeground) bg = bigEndianAt(bytes, from) & 0xFFFFFF;
      at += 1 + needs;
      if (fg != shownFg) shownFg = fg, fgColour = nearest(fg);
      if (bg != shownBg) shownBg = bg, bgColour = nearest(bg);
      attr = static_cast<std::uint8_t>(bgColour << 4 | fgColour);
      cells[0] = ch;
      cells[1] = attr;
      colours[0] = fg;
      colours[1] = bg;
      drawn = 1;
    } else {
      drawn = storeRun(bytes.substr(at, width - col), attr, fg, bg, cells, colours);
      at += drawn;
    }
    col += drawn;
    if (col == width) col = 0, ++row;
  }
  if (at < bytes.size()) {
    error = "the picture stops short inside a code";
    return false;
  }
  keepBlankColours(art);
  art.ice = true;
  return true;
}

}  // namespace vorlan
