#include "platform/display/terminal/cell_renderer.h"

#include "platform/cp437.h"
#include "platform/display/raster.h"
#include "platform/exact_colour.h"
#include "platform/text_attribute.h"

namespace platform {
namespace {

std::uint32_t paletteRgb(int index) {
  const auto& c = textPalette()[index & 15];
  return (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2];
}

}  // namespace

void appendCursorTo(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(col + 1);
  out += 'H';
}

TermScreen composeText(const Frame& f, const GlyphTable& glyphs, const GlyphTable* second,
                       const GlyphTable* own) {
  TermScreen s;
  s.cols = f.cols;
  s.rows = f.rows;
  s.cells.resize(static_cast<std::size_t>(f.cols) * f.rows);
  bool mono = f.mode == 7;
  int pointer = -1;
  if (f.mouseShown && f.rows > 0) {
    // The driver's 640x200 virtual screen over the text cells.
    int col = f.cols <= 40 ? f.mouseX / 16 : f.mouseX / 8;
    int row = f.mouseY * f.rows / 200;
    if (col >= 0 && col < f.cols && row >= 0 && row < f.rows) pointer = row * f.cols + col;
  }
  const auto palette = textColours(f);
  // A piece's own palette is shown exactly, as exact colours are.
  const bool ownPalette = palette != textPalette();
  for (int i = 0; i < f.cols * f.rows; ++i) {
    std::uint8_t ch = f.cells[static_cast<std::size_t>(i) * 2];
    std::uint8_t attr = f.cells[static_cast<std::size_t>(i) * 2 + 1];
    if (i == pointer) attr ^= 0x77;
    TermCell& c = s.cells[static_cast<std::size_t>(i)];
    const CellColours colours = cellColours(colourAttribute(f, attr), mono, f.blink);
    const bool ownRow = own && i / f.cols < 64 && ((f.ownTextRows >> (i / f.cols)) & 1) != 0;
    c.glyph = (ownRow ? *own : second && inSecondFont(attr, f.font512) ? *second : glyphs)[ch];
    c.fg = static_cast<std::uint8_t>(colours.fg);
    c.bg = static_cast<std::uint8_t>(colours.bg);
    c.blink = colours.blinking;
    const bool exact =
        static_cast<std::size_t>(i) < f.exact.size() && f.exact[static_cast<std::size_t>(i)].any();
    if ((ownPalette || exact) && i != pointer) {
      const CellRgb drawn = cellRgb(f, palette, static_cast<std::size_t>(i));
      c.exactFg = exactColour(drawn.fg);
      c.exactBg = exactColour(drawn.bg);
    }
  }
  s.cursorVisible = f.cursorVisible && f.cursorRow >= 0 && f.cursorRow < f.rows &&
                    f.cursorCol >= 0 && f.cursorCol < f.cols;
  s.cursorRow = f.cursorRow;
  s.cursorCol = f.cursorCol;
  return s;
}

void CellRenderer::appendSgr(const TermCell& cell, std::string& out) {
  std::string params;
  auto add = [&](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (!penKnown_) params = "0";
  if (!penKnown_ || cell.blink != pen_.blink) {
    if (cell.blink)
      add("5");
    else if (penKnown_)
      add("25");
  }
  if (!penKnown_ || cell.fg != pen_.fg || cell.exactFg != pen_.exactFg) {
    std::string p;
    if (cell.exactFg)
      appendColourSgr(p, depth_, true, rgbOf(cell.exactFg), -1);
    else
      appendColourSgr(p, depth_, true, paletteRgb(cell.fg), cell.fg);
    add(p);
  }
  if (!penKnown_ || cell.bg != pen_.bg || cell.exactBg != pen_.exactBg) {
    std::string p;
    if (cell.exactBg)
      appendColourSgr(p, depth_, false, rgbOf(cell.exactBg), -1);
    else
      appendColourSgr(p, depth_, false, paletteRgb(cell.bg), cell.bg);
    add(p);
  }
  if (!params.empty()) {
    out += "\x1b[";
    out += params;
    out += 'm';
  }
  pen_ = cell;
  penKnown_ = true;
}

void CellRenderer::draw(const TermScreen& next, std::string& out) {
  bool full = !valid_ || next.cols != shown_.cols || next.rows != shown_.rows;
  std::size_t before = out.size();
  if (full) {
    // A new picture: forget what the terminal held.
    out += "\x1b[0m\x1b[2J";
    penKnown_ = false;
  }
  int atRow = -1, atCol = -1;  // where the terminal's cursor stands, when we know
  for (int r = 0; r < next.rows; ++r) {
    for (int c = 0; c < next.cols; ++c) {
      std::size_t i = static_cast<std::size_t>(r) * next.cols + c;
      const TermCell& cell = next.cells[i];
      if (!full && cell == shown_.cells[i]) continue;
      if (r != atRow || c != atCol) appendCursorTo(out, r, c);
      appendSgr(cell, out);
      appendUtf8(out, cell.glyph);
      atRow = r;
      atCol = c + 1;
    }
  }
  bool wrote = out.size() != before;
  if (next.cursorVisible) {
    bool moved =
        !valid_ || next.cursorRow != shown_.cursorRow || next.cursorCol != shown_.cursorCol;
    if (wrote || moved || !cursorShown_) appendCursorTo(out, next.cursorRow, next.cursorCol);
    if (!cursorShown_) out += "\x1b[?25h";
    cursorShown_ = true;
  } else if (cursorShown_ || !valid_) {
    out += "\x1b[?25l";
    cursorShown_ = false;
  }
  shown_ = next;
  valid_ = true;
}

}  // namespace platform

namespace platform {

std::string screenAsLines(const TermScreen& s, ColourDepth depth) {
  auto empty = [](const TermCell& c) { return c.glyph == U' ' && c.bg == 0; };
  int last = -1;
  for (int r = 0; r < s.rows; ++r)
    for (int c = 0; c < s.cols; ++c)
      if (!empty(s.cells[static_cast<std::size_t>(r) * s.cols + c])) last = r;
  std::string out;
  CellRenderer pen(depth);
  for (int r = 0; r <= last; ++r) {
    int end = s.cols;
    while (end > 0 && empty(s.cells[static_cast<std::size_t>(r) * s.cols + end - 1])) --end;
    for (int c = 0; c < end; ++c) {
      const TermCell& cell = s.cells[static_cast<std::size_t>(r) * s.cols + c];
      pen.appendSgr(cell, out);
      appendUtf8(out, cell.glyph);
    }
    out += "\x1b[0m\r\n";
    pen.penKnown_ = false;
  }
  return out;
}

}  // namespace platform

namespace platform {

std::string tooSmallNotice(int cols, int rows, int termCols, int termRows) {
  std::string text = "The screen needs " + std::to_string(cols) + "x" + std::to_string(rows) +
                     " characters; this terminal has " + std::to_string(termCols) + "x" +
                     std::to_string(termRows) + ". Please make it larger.";
  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  std::size_t width = static_cast<std::size_t>(termCols > 0 ? termCols : 1);
  std::string line;
  int row = 0;
  auto flush = [&] {
    if (row < termRows) {
      appendCursorTo(out, row, 0);
      out += line.substr(0, width);
    }
    ++row;
    line.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) flush();
    if (!line.empty()) line += ' ';
    line += word;
    at = end + 1;
  }
  if (!line.empty()) flush();
  return out;
}

}  // namespace platform
