// A picture of cells as a screen of the interpreter's state layer, for the
// readers of forms sent as text to a bulletin board's callers (PCBoard):
// `width` columns, growing down as cells reach it, with no bottom to scroll
// at. A form feed clears it and keeps the colours, as such boards did; a
// bell sounds nowhere, a picture having none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/state/art_state.h"

namespace vorlan {

struct CellScreen {
  using Coord = int;
  static constexpr bool kInserts = false;

  explicit CellScreen(CellArt& picture) : art(picture), width(picture.width) {}

  CellArt& art;
  int width;
  Coord cursorCol = 1, cursorRow = 1;
  std::int16_t attr = kCellArtBlankAttribute;
  std::int16_t saved[2] = {1, 1};
  HeldOutput heldBack;
  // Why the picture could not take a cell; empty while it could.
  std::string error;

  Coord& col() { return cursorCol; }
  Coord& row() { return cursorRow; }
  std::int16_t& attribute() { return attr; }
  std::int16_t& savedCol() { return saved[0]; }
  std::int16_t& savedRow() { return saved[1]; }
  // No row lies past what the picture can hold.
  Edges edges() const { return {1, 1, width, static_cast<int>(kMaxArtCells)}; }
  int lowestRow() const { return static_cast<int>(kMaxArtCells); }
  LineEnd lineEnd(bool) const { return {static_cast<int>(kMaxArtCells), PastBottom::Stay}; }
  std::int16_t formFeedAttribute(std::int16_t a) const { return a; }
  bool monochrome() const { return false; }
  const AnsiColourMap& colours() const { return kAnsiColours; }
  static constexpr bool paces() { return false; }
  void awaitCharacter() {}
  HeldOutput& held() { return heldBack; }

  // Straight into the picture's cells where they all lie in it already.
  void put(std::string_view run, std::size_t) {
    if (std::uint8_t* p = cellsAtCursor(run.size())) {
      for (char c : run) {
        *p++ = static_cast<std::uint8_t>(c);
        *p++ = static_cast<std::uint8_t>(attr);
      }
      return;
    }
    for (std::size_t k = 0; k < run.size(); ++k)
      cell(cursorCol + static_cast<int>(k), cursorRow, static_cast<std::uint8_t>(run[k]),
           static_cast<std::uint8_t>(attr));
  }
  void putRepeated(std::string_view unit, int times) {
    const std::size_t n = unit.size() * static_cast<std::size_t>(times);
    for (std::size_t k = 0; k < n; ++k)
      cell(cursorCol + static_cast<int>(k), cursorRow,
           static_cast<std::uint8_t>(unit[k % unit.size()]), static_cast<std::uint8_t>(attr));
  }
  void fill(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t a) {
    for (int r = row1; r <= row2; ++r)
      for (int c = col1; c <= col2; ++c) cell(c, r, ch, a);
  }
  void scroll(int, int, int, int, int, bool, std::uint8_t) {}
  void move(int, int, int, int) {}
  // Blank again, one row high.
  void clear() { sizeCellArt(art, width, 1, error); }
  void scrollUp() {}
  void wipe() {}
  void bell() {}
  void mode(std::uint8_t, const SequenceParams&) {}
  void settle() {}

  // `count` cells from the cursor when they lie in the picture as it is.
  std::uint8_t* cellsAtCursor(std::size_t count) {
    const auto row = static_cast<std::size_t>(cursorRow - 1);
    const auto col = static_cast<std::size_t>(cursorCol - 1);
    if (!error.empty() || row >= static_cast<std::size_t>(art.height) ||
        col + count > static_cast<std::size_t>(width))
      return nullptr;
    return art.cells.data() + (row * static_cast<std::size_t>(width) + col) * 2;
  }
  // One cell, the picture growing down to it.
  [[gnu::noinline]] void cell(int c, int r, std::uint8_t ch, std::uint8_t a) {
    if (error.empty() && !putGrowingCell(art, static_cast<std::size_t>(r - 1), c - 1, ch, a))
      error = "the picture goes past the " + std::to_string(kMaxArtCells) + " cells shown";
  }
};

}  // namespace vorlan
