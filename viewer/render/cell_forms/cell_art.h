// Art stored as a grid of cells rather than as a stream for a terminal:
// BinaryText, XBin, ArtWorx, iCE Draw and TundraDraw, and PCBoard text with
// its @ codes. Each form has a reader of its own that turns a file's bytes
// (the art, without its SAUCE block) into one plain record, `CellArt`; the
// views, the overview and the render tool show that record however it was
// stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_kinds.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/files/sauce.h"

namespace vorlan {

// Text (ANSI, Avatar or plain) goes through the interpreter; every other
// form is read into a CellArt. The forms are kept with the kinds of file.
using platform::ArtForm;

// The largest picture read: a few million cells, far beyond any real piece,
// so that a header naming an absurd size is refused before memory is taken.
inline constexpr std::size_t kMaxArtCells = 4'000'000;
// The widest a piece is drawn when a SAUCE record gives its width (text,
// PCBoard, TundraDraw): a record may say 65535, and the art is laid out at
// no more than this many columns.
inline constexpr int kMaxArtColumns = 4096;
// The most of a file a reader looks at: every form spends at most ten bytes
// a cell (TundraDraw, both colours given), plus its header, font and palette.
inline constexpr std::size_t kMaxCellArtFile = kMaxArtCells * 10 + 65536;

inline constexpr std::uint8_t kCellArtBlank = ' ';
inline constexpr std::uint8_t kCellArtBlankAttribute = 7;

struct CellArt {
  int width = kScreenCols;
  int height = 0;
  std::vector<std::uint8_t> cells;  // width x height of (character, attribute), row by row
  // The piece's own character set, fontHeight lines a glyph, 256 glyphs (512
  // with font512: attribute bit 3 then picks the second half and the
  // foreground has eight colours). Empty: the viewer's font.
  std::vector<std::uint8_t> font;
  int fontHeight = 16;
  bool font512 = false;
  // The 16 colours as 6-bit red, green, blue (48 bytes); empty: the standard
  // text colours.
  std::vector<std::uint8_t> palette;
  // Exact colours (0xRRGGBB), foreground and background for each cell, when
  // the form stores more than 16; `cells` then holds the nearest of the 16.
  std::vector<std::uint32_t> rgb;
  bool ice = false;  // attribute bit 7 is a bright background, not blinking
};

// The form of a file, from its first bytes (the signatures of XBin, iCE Draw
// and TundraDraw), its SAUCE record, then its extension; Text when none
// says otherwise. iCE Draw has nothing but its signature to be known by: a
// file named .IDF without it is read as what it holds, as text.
ArtForm artFormOf(std::string_view name, std::string_view head, const SauceRecord* sauce);
// Whether `head` (a file's first bytes) begins with iCE Draw's signature.
bool hasIceDrawSignature(std::string_view head);
// "XBin", "iCE Draw" ...; "ANSI" for text.
std::string_view artFormName(ArtForm form);
// The form and the width a piece is drawn at, as the viewer and the render
// tool tell them: "XBin, 160 columns".
std::string artFormText(ArtForm form, int columns);

// The columns a piece is drawn at when its form does not fix them: BinaryText
// from its SAUCE record (the file type is half the width) or else 160 when
// the size is a whole number of 160-column rows; XBin and iCE Draw from the
// width in their header (`head`, the file's first bytes), which lays out
// their cells; every other form (and those two when the header is not at
// hand) from the record's width of character art, up to kMaxArtColumns, or
// else 80 (text never narrower than 80).
int artColumns(ArtForm form, const SauceRecord* sauce, std::uint64_t artBytes,
               std::string_view head = {});

// The lines a glyph of the font a piece brings, by its form and its first
// bytes (`head`): ArtWorx and iCE Draw always bring one, an XBin when its
// header says so; 0 for a piece drawn in the letters a record or the user
// names.
int ownFontLines(ArtForm form, std::string_view head);

// Reads `bytes` (the art without its SAUCE block) as `form` into `art`.
// `columns` is the width for the forms without one of their own; for the
// others, when not 0, their cells are laid out again at that width. Rows of
// blanks (a space or a zero on black) after the last row that shows
// anything are not part of the piece. False, with the reason in `error`,
// for bytes that do not hold such a picture.
bool readCellArt(ArtForm form, std::string_view bytes, int columns, CellArt& art,
                 std::string& error);

// The readers, one a form.
bool readBinaryText(std::string_view bytes, int columns, CellArt& art, std::string& error);
bool readXBin(std::string_view bytes, CellArt& art, std::string& error);
bool readArtWorx(std::string_view bytes, int columns, CellArt& art, std::string& error);
bool readIceDraw(std::string_view bytes, CellArt& art, std::string& error);
bool readTundraDraw(std::string_view bytes, int columns, CellArt& art, std::string& error);
bool readPcBoard(std::string_view bytes, int columns, CellArt& art, std::string& error);
// The lines of the font an XBin header says follows it; 0 for none.
int xbinFontLines(std::string_view head);

// What the readers share.
//
// Sizes `art` to width x height blank cells; false (with the reason) for a
// width or height of 0 or a picture over kMaxArtCells.
bool sizeCellArt(CellArt& art, long long width, long long height, std::string& error);
// Puts a cell at (row, col) of a picture that grows downwards as cells
// reach it; false past kMaxArtCells.
bool growAndPutCell(CellArt& art, std::size_t row, int col, std::uint8_t ch, std::uint8_t attr);
inline bool putGrowingCell(CellArt& art, std::size_t row, int col, std::uint8_t ch,
                           std::uint8_t attr) {
  if (row >= static_cast<std::size_t>(art.height) || col < 0 || col >= art.width)
    return growAndPutCell(art, row, col, ch, attr);
  const std::size_t i =
      (row * static_cast<std::size_t>(art.width) + static_cast<std::size_t>(col)) * 2;
  art.cells[i] = ch;
  art.cells[i + 1] = attr;
  return true;
}
// Pairs of (character, attribute) at `columns` a row; a last row cut short
// is filled with blanks.
bool readCellPairs(std::string_view pairs, int columns, CellArt& art, std::string& error);
// The same picture laid out at `columns`, its cells in the same order.
void reflowCellArt(CellArt& art, int columns);
// How far apart two RGB colours (0xRRGGBB) are: the sum of the squares of
// their red, green and blue differences.
inline int colourDistance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}
// The text colour (0-15) nearest to an RGB colour.
int nearestTextColour(std::uint32_t rgb);

}  // namespace vorlan
