// A picture of cells as a screen of the interpreter's state layer, for the
// readers of forms sent as text to a bulletin board's callers (PCBoard):
// `width` columns, growing down as cells reach it, with no bottom to scroll
// at. A form feed clears it and keeps the colours, as such boards did; a
// bell sounds nowhere, a picture having none.
//
// A clear costs what was drawn since the last one, never the rows the
// picture had reached: a few line feeds reach a row thousands of cells
// down, and a piece could clear and reach it again with every few bytes.
// So the cells of rows reached once stay in `art.cells` after a clear, kept
// blank, and only what was drawn is blanked again; `finish` cuts the cells
// down to the rows the picture ends with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
      noteDrawn(static_cast<std::size_t>(p - art.cells.data()) / 2, run.size());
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
  // Blank again, one row high: what was drawn is blanked, and the rows
  // reached stay in the cells for the picture to reach again.
  void clear() {
    if (!error.empty()) return;
    if (drawnAll) {
      blankCells(0, static_cast<std::size_t>(art.height) * static_cast<std::size_t>(width));
    } else {
      for (const auto& [from, count] : drawn) blankCells(from, count);
    }
    drawn.clear();
    drawnCells = 0;
    drawnAll = false;
    art.height = 1;
  }
  // The cells cut down to the rows the picture reached.
  void finish() {
    art.cells.resize(static_cast<std::size_t>(art.height) * static_cast<std::size_t>(width) * 2);
  }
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
    const auto row = static_cast<std::size_t>(r - 1);
    const auto w = static_cast<std::size_t>(width);
    if (!error.empty()) return;
    if (c < 1 || c > width || row >= kMaxArtCells / w) {
      error = "the picture goes past the " + std::to_string(kMaxArtCells) + " cells shown";
      return;
    }
    if (row >= static_cast<std::size_t>(art.height)) reach(row);
    const std::size_t at = row * w + static_cast<std::size_t>(c - 1);
    noteDrawn(at, 1);
    art.cells[at * 2] = ch;
    art.cells[at * 2 + 1] = a;
  }

 private:
  // The cells drawn since the last clear, as (first cell, count) spans,
  // until they are as many as the rows ever reached hold: a clear then
  // blanks the rows reached whole, which costs no more, and the spans kept
  // never outnumber the picture's cells.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> drawn;
  std::size_t drawnCells = 0;
  bool drawnAll = false;

  void noteDrawn(std::size_t from, std::size_t count) {
    if (drawnAll) return;
    drawnCells += count;
    if (drawnCells >= art.cells.size() / 2) {
      drawnAll = true;
      drawn.clear();
    } else if (!drawn.empty() && drawn.back().first + drawn.back().second == from) {
      drawn.back().second += static_cast<std::uint32_t>(count);
    } else {
      drawn.emplace_back(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(count));
    }
  }
  void blankCells(std::size_t from, std::size_t count) {
    for (std::size_t i = from * 2; i < (from + count) * 2; i += 2) {
      art.cells[i] = kCellArtBlank;
      art.cells[i + 1] = kCellArtBlankAttribute;
    }
  }
  // The picture down to `row`: rows reached before a clear are blank
  // already; the cells grow, blank, past them.
  void reach(std::size_t row) {
    art.height = static_cast<int>(row + 1);
    const std::size_t size =
        static_cast<std::size_t>(art.height) * static_cast<std::size_t>(width) * 2;
    const std::size_t from = art.cells.size();
    if (from >= size) return;
    art.cells.resize(size, kCellArtBlank);
    for (std::size_t i = from + 1; i < size; i += 2) art.cells[i] = kCellArtBlankAttribute;
  }
};

}  // namespace vorlan
