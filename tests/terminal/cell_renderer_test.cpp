// The text screen in a terminal: composed cells, the bytes written, and that
// only changed cells are written again.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/display/terminal/cell_renderer.h"
#include "platform/exact_colour.h"
#include "platform/frame.h"
#include "support/test_machine.h"

namespace {

using namespace platform;

GlyphTable standardGlyphs() {
  GlyphTable t{};
  for (int i = 0; i < 256; ++i) t[i] = cp437ToUnicode(static_cast<std::uint8_t>(i));
  return t;
}

Frame blankFrame() {
  Frame f;
  f.cols = 80;
  f.rows = 25;
  f.cells.assign(80 * 25 * 2, 0);
  for (std::size_t i = 0; i < f.cells.size(); i += 2) {
    f.cells[i] = ' ';
    f.cells[i + 1] = 0x07;
  }
  f.cursorVisible = false;
  return f;
}

void put(Frame& f, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  std::size_t i = (static_cast<std::size_t>(row) * f.cols + col) * 2;
  f.cells[i] = ch;
  f.cells[i + 1] = attr;
}

std::string drawn(CellRenderer& r, const Frame& f) {
  std::string out;
  r.draw(composeText(f, standardGlyphs()), out);
  return out;
}

// The printable text of terminal output, escape sequences taken out.
std::string textOf(const std::string& out) {
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b') {
      ++i;
      if (i < out.size() && out[i] == '[') {
        while (i + 1 < out.size() && !(out[i + 1] >= 0x40 && out[i + 1] <= 0x7E)) ++i;
        ++i;
      }
      continue;
    }
    text += out[i];
  }
  return text;
}

TEST(CellRenderer, EveryCodeIsItsGlyphNeverAControlCharacter) {
  Frame f = blankFrame();
  for (int code = 0; code < 256; ++code)
    put(f, code / 80, code % 80, static_cast<std::uint8_t>(code), 0x07);
  CellRenderer r(ColourDepth::TrueColour);
  std::string out = drawn(r, f);
  std::string text = textOf(out);
  for (unsigned char c : text) EXPECT_FALSE(c < 0x20 || c == 0x7F) << "control byte " << int(c);
  // Esc, Ctrl-Z, BEL, CR and DEL codes appear as arrows, a dot, a note, a house.
  for (std::uint8_t code : {0x1B, 0x1A, 0x07, 0x0D, 0x7F})
    EXPECT_NE(text.find(cp437ToUtf8(std::string(1, static_cast<char>(code)))), std::string::npos)
        << int(code);
}

TEST(CellRenderer, OnlyChangedCellsAreWrittenAgain) {
  Frame f = blankFrame();
  CellRenderer r(ColourDepth::TrueColour);
  drawn(r, f);
  EXPECT_EQ(drawn(r, f), "") << "nothing changed, nothing written";
  put(f, 4, 10, 'A', 0x07);
  put(f, 4, 11, 'B', 0x07);
  put(f, 20, 0, 'C', 0x07);
  std::string out = drawn(r, f);
  EXPECT_EQ(out, "\x1b[5;11HAB\x1b[21;1HC");
}

TEST(CellRenderer, ColourAndBlinkSequencesAtEachDepth) {
  struct Case {
    ColourDepth depth;
    std::uint8_t attr;
    std::string expected;
    bool blink = true;  // attribute bit 7 blinks, or brightens the background
  };
  const Case cases[] = {
      {ColourDepth::TrueColour, 0x1E, "\x1b[38;2;255;255;85;48;2;0;0;170mX"},
      {ColourDepth::Colours256, 0x1E, "\x1b[38;5;227;48;5;19mX"},
      {ColourDepth::Colours16, 0x1E, "\x1b[93;44mX"},
      {ColourDepth::Colours16, 0x04, "\x1b[31mX"},          // PC red is ANSI red
      {ColourDepth::Colours16, 0x8C, "\x1b[5;91mX"},        // blink bit: the terminal's blink
      {ColourDepth::Colours16, 0x07, "\x1b[25mX"},          // and off again
      {ColourDepth::Colours16, 0xC7, "\x1b[101mX", false},  // a bright background
      {ColourDepth::TrueColour, 0xC7, "\x1b[48;2;255;85;85mX", false},
  };
  for (const auto& c : cases) {
    Frame f = blankFrame();
    f.blink = c.blink;
    CellRenderer r(c.depth);
    drawn(r, f);
    // Set the pen to blinking grey on black first for the last case.
    if (c.attr == 0x07) {
      put(f, 0, 0, 'Y', 0x87);
      drawn(r, f);
    }
    put(f, 0, 1, 'X', c.attr);
    std::string out = drawn(r, f);
    EXPECT_EQ(out, "\x1b[1;2H" + c.expected) << "attr " << int(c.attr);
  }
}

TEST(CellRenderer, FirstDrawClearsAndSetsTheWholePen) {
  Frame f = blankFrame();
  CellRenderer r(ColourDepth::Colours16);
  std::string out = drawn(r, f);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;37;40m ", 0), 0u);
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
  r.invalidate();
  EXPECT_EQ(drawn(r, f).size(), out.size()) << "after a resize everything again";
}

TEST(CellRenderer, CursorFollowsTheFrame) {
  Frame f = blankFrame();
  CellRenderer r(ColourDepth::Colours16);
  drawn(r, f);
  f.cursorVisible = true;
  f.cursorRow = 24;
  f.cursorCol = 0;
  EXPECT_EQ(drawn(r, f), "\x1b[25;1H\x1b[?25h");
  f.cursorCol = 5;
  EXPECT_EQ(drawn(r, f), "\x1b[25;6H");
  put(f, 0, 0, 'Q', 0x07);
  EXPECT_EQ(drawn(r, f), "\x1b[1;1HQ\x1b[25;6H") << "back to the cursor after writing";
  f.cursorVisible = false;
  EXPECT_EQ(drawn(r, f), "\x1b[?25l");
}

TEST(CellRenderer, MousePointerInvertsItsCell) {
  Frame f = blankFrame();
  put(f, 21, 9, 'A', 0x1E);
  f.mouseShown = true;
  f.mouseX = 9 * 8;  // virtual 640x200: 8 units a cell in 80x25
  f.mouseY = 21 * 8;
  TermScreen s = composeText(f, standardGlyphs());
  const TermCell& c = s.cells[21 * 80 + 9];
  EXPECT_EQ(c.glyph, U'A');
  EXPECT_EQ(c.fg, 9);  // 1Eh with 77h flipped is 69h
  EXPECT_EQ(c.bg, 6);
  f.rows = 50;
  f.cells.resize(80 * 50 * 2, 0);
  f.mouseY = 21 * 4;  // 4 units a row in 80x50
  s = composeText(f, standardGlyphs());
  EXPECT_EQ(s.cells[21 * 80 + 9].bg, 6);
  EXPECT_EQ(s.cells[42 * 80 + 9].bg, 0);
}

// With 512 characters attribute bit 3 takes the second font's characters
// and leaves the foreground in its eight colours.
TEST(CellRenderer, FiveHundredTwelveCharactersTakeBitThreeForTheSecondFont) {
  Frame f = blankFrame();
  f.font512 = true;
  put(f, 0, 0, 'A', 0x17);
  put(f, 0, 1, 'A', 0x1F);
  GlyphTable second{};
  second.fill(U'\u2665');
  TermScreen s = composeText(f, standardGlyphs(), &second);
  EXPECT_EQ(s.cells[0], (TermCell{U'A', 7, 1, false}));
  EXPECT_EQ(s.cells[1], (TermCell{U'\u2665', 7, 1, false}));
}

// Exact colours of art and a piece's own palette reach the terminal as
// they are drawn, at its depth; the rows of the program's own words take
// its letters whatever the piece's font matched to.
TEST(CellRenderer, ExactColoursOwnPaletteAndTheProgramsOwnRows) {
  Frame f = blankFrame();
  put(f, 0, 0, 'x', 0x06);
  f.exact.assign(80 * 25, ExactColours{});
  f.exact[0] = {exactColour(0xFF8000), exactColour(0x010203)};
  put(f, 24, 0, 'E', 0x07);
  f.ownTextRows = std::uint64_t{1} << 24;
  GlyphTable piece{};
  piece.fill(U'\u2592');
  const GlyphTable own = standardGlyphs();
  TermScreen s = composeText(f, piece, nullptr, &own);
  EXPECT_EQ(s.cells[0].glyph, U'\u2592');
  EXPECT_EQ(s.cells[24 * 80].glyph, U'E');
  struct Case {
    ColourDepth depth;
    const char* sgr;
  } cases[] = {
      {ColourDepth::TrueColour, "38;2;255;128;0;48;2;1;2;3m\u2592"},
      {ColourDepth::Colours256, "38;5;208;48;5;16m\u2592"},
      {ColourDepth::Colours16, "33;40m\u2592"},
  };
  for (const Case& c : cases) {
    CellRenderer r(c.depth);
    std::string out;
    r.draw(s, out);
    EXPECT_NE(out.find(c.sgr), std::string::npos) << out.substr(0, 80);
  }
  // A palette of the piece's own, as the DAC holds it, is exact too.
  Frame own16 = blankFrame();
  own16.dac.fill(0);
  for (int i = 0; i < 16; ++i) own16.dac[static_cast<std::size_t>(i) * 3] = 63;  // all red
  put(own16, 0, 0, 'y', 0x1F);
  TermScreen p = composeText(own16, standardGlyphs());
  EXPECT_EQ(p.cells[0].exactFg, exactColour(0xFF0000));
  EXPECT_EQ(p.cells[0].exactBg, exactColour(0xFF0000));
}

TEST(CellRenderer, ComposesTheDisplayedPageOfAMachine) {
  auto m = vorlan_test::makeMachine();
  Frame f = captureFrame(*m);
  put(f, 2, 3, 0xDB, 0x4F);
  TermScreen s = composeText(f, standardGlyphs());
  EXPECT_EQ(s.cols, 80);
  EXPECT_EQ(s.rows, 25);
  EXPECT_EQ(s.cells[2 * 80 + 3], (TermCell{U'\u2588', 15, 4, false}));
}

}  // namespace

namespace {

TEST(CellRenderer, LastScreenLeftBehindAsLinesUpToItsLastUsedRow) {
  Frame f = blankFrame();
  put(f, 0, 0, 'H', 0x1E);
  put(f, 0, 1, 'i', 0x1E);
  put(f, 2, 0, 0x01, 0x07);  // a smiling face, not a control character
  std::string lines = screenAsLines(composeText(f, standardGlyphs()), ColourDepth::Colours16);
  EXPECT_EQ(lines,
            "\x1b[0;93;44mHi\x1b[0m\r\n"
            "\x1b[0m\r\n"
            "\x1b[0;37;40m\xe2\x98\xba\x1b[0m\r\n");
}

}  // namespace

namespace {

TEST(CellRenderer, TooSmallNoticeWrapsAtWordsWithinTheTerminal) {
  EXPECT_EQ(tooSmallNotice(80, 50, 80, 25),
            "\x1b[0m\x1b[2J\x1b[?25l"
            "\x1b[1;1HThe screen needs 80x50 characters; this terminal has 80x25. Please make it"
            "\x1b[2;1Hlarger.");
  std::string tiny = tooSmallNotice(80, 25, 12, 3);
  EXPECT_EQ(tiny,
            "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1HThe screen\x1b[2;1Hneeds 80x25\x1b[3;1Hcharacters;");
}

}  // namespace
