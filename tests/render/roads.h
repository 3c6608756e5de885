// One case table runs every screen of the interpreter. A case is bytes in,
// and for each screen what it shows afterwards: the window form (whole, and
// on every road that feeds it: byte by byte, cut in two at every place, as
// a file under the line rule whole and a byte at a time, each leaving
// exactly what feeding it whole leaves), the page form (its whole page), the
// overview (its first rows of pixels) and PCBoard's picture of cells.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/video_bios.h"
#include "render/art_streams.h"
#include "render/text_screen_rig.h"
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/screens/art_feed.h"
#include "viewer/render/views/overview_view.h"

namespace render_test {

// What a screen shows: the text of its first row (trailing blanks dropped),
// the cursor and the drawing attribute.
struct Shows {
  std::string firstRow;
  int col = 1, row = 1;
  int attribute = 7;
};

// What a screen other than the window shows: what the window shows (the
// page the same cells on its whole page; the overview, fed after a form
// feed as it always is, the window's cells as pixels; PCBoard's picture the
// same cells), what it shows of its own (the overview: its cursor and
// attribute), or nothing to compare: bytes that mean something else there
// (ANSI sequences and Avatar codes in a PCBoard piece).
struct Elsewhere {
  enum Kind { AsWindow, Own, NotHere } kind = AsWindow;
  Shows own;
};
inline const Elsewhere same{};
inline const Elsewhere none{Elsewhere::NotHere, {}};
inline Elsewhere own(Shows s) { return {Elsewhere::Own, std::move(s)}; }

enum Codes : bool { Ansi = false, Avatar = true };

struct ArtCase {
  const char* name;
  std::string input;
  Codes codes;  // whether ^V and ^Y start Avatar codes
  Shows window;
  Elsewhere page, overview, cells;
  bool blinks = true;  // attribute bit 7 blinks afterwards (no bright backgrounds)
};

// A failing case names itself, not its bytes.
inline void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.name; }

// Where PCBoard's picture leaves its cursor is seen through a probe drawn
// after the bytes: it lands where the cursor stood, in the attribute that
// stood.
inline constexpr char kProbe = '\xFE';

inline void expectShows(const std::string& where, const std::string& firstRow, int col, int row,
                        int attribute, const Shows& expected) {
  SCOPED_TRACE(where);
  EXPECT_EQ(firstRow, expected.firstRow);
  EXPECT_EQ(col, expected.col);
  EXPECT_EQ(row, expected.row);
  EXPECT_EQ(attribute, expected.attribute);
}

// Every road into the window form leaves what feeding the bytes whole left.
inline void expectTextRoadsAlike(const std::string& input, bool avatarCodes, const Rig& whole) {
  auto fresh = [&](Rig& rig) { rig.engine.reader.avatarCodes = avatarCodes; };
  Rig bytewise;
  fresh(bytewise);
  for (char c : input) vorlan::feedByte(bytewise.engine, static_cast<std::uint8_t>(c));
  expectSameEngines(bytewise, whole, input);
  for (std::size_t cut = 1; cut < input.size(); ++cut) {
    Rig split;
    fresh(split);
    split.feed(std::string_view(input).substr(0, cut));
    split.feed(std::string_view(input).substr(cut));
    SCOPED_TRACE("cut at " + std::to_string(cut));
    expectSameEngines(split, whole, input);
  }
  // As a file of one line, which the line rule feeds as it stands.
  if (input.find_first_of(std::string("\r\x1a\0", 3)) != std::string::npos) return;
  const std::string file = input + "\r\n";
  Rig lines, byLine, byteAtATime;
  for (Rig* rig : {&lines, &byLine, &byteAtATime}) fresh(*rig);
  lines.feed(file);
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(file);
  vorlan::feedArt(byLine.engine, reader);
  expectSameEngines(byLine, lines, file);
  vorlan::LineRule rule;
  for (std::size_t i = 0; i < file.size();)
    i += vorlan::readWindowArt(byteAtATime.engine, rule, std::string_view(file).substr(i, 1)).taken;
  vorlan::endWindowArt(byteAtATime.engine, rule);
  expectSameEngines(byteAtATime, lines, file);
}

// The cells of screen rows first..last, as text memory holds them.
inline std::string cellsOf(const Rig& rig, int first, int last) {
  std::uint32_t size = 0;
  const std::uint8_t* mem = platform::textMemory(*rig.machine, platform::kColourSegment, size);
  return std::string(reinterpret_cast<const char*>(mem) + (first - 1) * 160,
                     static_cast<std::size_t>(last - first + 1) * 160);
}

// Two screens' cells alike, row by row; the first row that differs is told
// as characters and attributes.
inline void expectSameCells(const std::string& a, const std::string& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t row = 0; row * 160 < a.size(); ++row) {
    const std::string x = a.substr(row * 160, 160), y = b.substr(row * 160, 160);
    if (x == y) continue;
    std::string chars[2], attrs[2];
    for (int k = 0; k < 2; ++k)
      for (std::size_t i = 0; i < 160; i += 2) {
        chars[k] += (k ? y : x)[i];
        attrs[k] += "0123456789ABCDEF"[static_cast<std::uint8_t>((k ? y : x)[i + 1]) & 15];
      }
    ADD_FAILURE() << "row " << row + 1 << ":\n  " << testing::PrintToString(chars[0]) << "\n  "
                  << testing::PrintToString(chars[1]) << "\n  " << attrs[0] << "\n  " << attrs[1];
    return;
  }
}

inline void expectPage(const ArtCase& c, const Rig& window) {
  if (c.page.kind == Elsewhere::NotHere) return;
  Rig page;
  page.engine.reader.avatarCodes = c.codes;
  page.feedPage(c.input);
  const vorlan::PageForm& p = page.engine.page;
  if (c.page.kind == Elsewhere::Own) {
    expectShows("page", page.text(1), p.col, p.row, page.attribute(), c.page.own);
    return;
  }
  SCOPED_TRACE("page");
  expectSameCells(cellsOf(page, 1, 24), cellsOf(window, 1, 24));
  EXPECT_EQ(p.col, window.col());
  EXPECT_EQ(p.row, window.line());
  EXPECT_EQ(page.attribute(), window.attribute());
  EXPECT_EQ(page.machine->video.blinkEnabled, window.machine->video.blinkEnabled);
}

// The overview's first rows of pixels as the overview draws them from the
// cells of `text`'s first rows.
inline std::vector<std::uint8_t> overviewRows(const Rig& text, int rows) {
  Rig drawn;
  platform::setVideoMode(*drawn.machine, 0x12);
  for (int r = 1; r <= rows; ++r)
    for (int col = 1; col <= 80; ++col)
      vorlan::drawMiniCell(drawn.engine, col, r, static_cast<std::uint8_t>(text.ch(r, col)),
                           static_cast<std::uint8_t>(text.attr(r, col)));
  return std::vector<std::uint8_t>(drawn.machine->video.frameBuffer.begin() + 640 * 4,
                                   drawn.machine->video.frameBuffer.begin() + 640 * 4 * (rows + 1));
}

inline void expectOverview(const ArtCase& c) {
  if (c.overview.kind == Elsewhere::NotHere) return;
  Rig mini;
  platform::setVideoMode(*mini.machine, 0x12);
  for (char b : "\f" + c.input) vorlan::feedMiniByte(mini.engine, static_cast<std::uint8_t>(b));
  const vorlan::MiniScreen& s = mini.engine.mini;
  if (c.overview.kind == Elsewhere::Own) {
    Shows own = c.overview.own;
    own.firstRow = "";  // its cells are pixels: the cursor and attribute are compared
    expectShows("overview", "", s.miniCol, s.miniRow, s.miniAttribute, own);
    return;
  }
  Rig text;
  text.engine.reader.avatarCodes = c.codes;
  text.feed("\f" + c.input);
  SCOPED_TRACE("overview");
  EXPECT_EQ(s.miniCol, text.col());
  EXPECT_EQ(s.miniRow, text.line());
  EXPECT_EQ(s.miniAttribute, text.attribute());
  EXPECT_EQ(mini.machine->video.blinkEnabled, text.machine->video.blinkEnabled);
  const std::vector<std::uint8_t> shown(mini.machine->video.frameBuffer.begin() + 640 * 4,
                                        mini.machine->video.frameBuffer.begin() + 640 * 16);
  EXPECT_TRUE(shown == overviewRows(text, 3)) << "the first rows' pixels";
}

// PCBoard's picture of the bytes, 80 columns wide.
inline vorlan::CellArt pcBoardPicture(const std::string& bytes) {
  vorlan::CellArt art;
  std::string error;
  EXPECT_TRUE(vorlan::readPcBoard(bytes, 80, art, error)) << error;
  return art;
}

// The cells of a picture's rows first..last (blank below its height).
inline std::string cellsOf(const vorlan::CellArt& art, int first, int last) {
  std::string out;
  for (int r = first; r <= last; ++r)
    for (int col = 1; col <= 80; ++col) {
      const std::size_t i = (static_cast<std::size_t>(r - 1) * 80 + (col - 1)) * 2;
      out += r <= art.height ? std::string(reinterpret_cast<const char*>(&art.cells[i]), 2)
                             : std::string(" \x07", 2);
    }
  return out;
}

// Where the probe landed in the picture of the bytes and the probe, and in
// what attribute; a piece that ends before it shows it nowhere (0, 0, 0).
inline void findProbe(const std::string& input, int& col, int& row, int& attribute) {
  const vorlan::CellArt art = pcBoardPicture(input + kProbe);
  col = row = attribute = 0;
  for (int r = 1; r <= art.height; ++r)
    for (int k = 1; k <= 80; ++k) {
      const std::size_t i = (static_cast<std::size_t>(r - 1) * 80 + (k - 1)) * 2;
      if (static_cast<char>(art.cells[i]) == kProbe) col = k, row = r, attribute = art.cells[i + 1];
    }
}

inline void expectCells(const ArtCase& c) {
  if (c.cells.kind == Elsewhere::NotHere) return;
  SCOPED_TRACE("PCBoard");
  const vorlan::CellArt art = pcBoardPicture(c.input);
  int col = 0, row = 0, attribute = 0;
  findProbe(c.input, col, row, attribute);
  if (c.cells.kind == Elsewhere::Own) {
    std::string first;
    for (int k = 1; k <= 80; ++k) first += cellsOf(art, 1, 1)[static_cast<std::size_t>(k - 1) * 2];
    first.erase(first.find_last_not_of(' ') + 1);
    expectShows("PCBoard", first, col, row, attribute, c.cells.own);
    return;
  }
  Rig window;
  window.engine.reader.avatarCodes = false;
  window.feed(c.input);
  expectSameCells(cellsOf(art, 1, 24), cellsOf(window, 1, 24));
  EXPECT_EQ(col, window.col());
  EXPECT_EQ(row, window.line());
  EXPECT_EQ(attribute, window.attribute());
}

inline void expectEveryScreen(const ArtCase& c) {
  SCOPED_TRACE(testing::PrintToString(c.input));
  Rig whole;
  whole.engine.reader.avatarCodes = c.codes;
  whole.feed(c.input);
  expectShows("window", whole.text(1), whole.col(), whole.line(), whole.attribute(), c.window);
  EXPECT_EQ(whole.machine->video.blinkEnabled, c.blinks);
  expectTextRoadsAlike(c.input, c.codes, whole);
  expectPage(c, whole);
  expectOverview(c);
  expectCells(c);
}

}  // namespace render_test
