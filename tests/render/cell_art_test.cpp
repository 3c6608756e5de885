#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/pictures/art_render.h"
#include "viewer/render/pieces/art_file.h"

namespace {

const std::string kFormats = std::string(VORLAN_SOURCE_DIR) + "/tests/data/formats/";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fixture's picture read as its facts say, or a failure with the reason.
vorlan::CellArt readFixture(const std::string& name) {
  const std::string bytes = readFile(kFormats + name);
  const vorlan::ArtFileFacts facts = vorlan::artFactsOf(name, bytes, bytes.size());
  vorlan::CellArt art;
  std::string error;
  EXPECT_TRUE(vorlan::readCellArt(facts.form, std::string_view(bytes).substr(0, facts.artBytes),
                                  facts.columns, art, error))
      << name << ": " << error;
  return art;
}

// The ANSI form drawn by the interpreter, as tall as it reaches.
vorlan::RenderedArt ansiForm() {
  static const std::string bytes = readFile(kFormats + "bs-alove.ans");
  const vorlan::ArtFileFacts facts = vorlan::artFactsOf("bs-alove.ans", bytes, bytes.size());
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(bytes);
  vorlan::keepToArt(reader, facts);
  return vorlan::renderArt(reader, 200, "");
}

bool blankGlyph(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// Whether two cells look the same: the same character in the same colours,
// where a blank shows only its background.
bool looksSame(const std::uint8_t* a, const std::uint8_t* b) {
  auto unseen = [](const std::uint8_t* cell) {
    return blankGlyph(cell[0]) || (cell[1] & 15) == (cell[1] >> 4);
  };
  if (unseen(a) && unseen(b)) return (a[1] & 0xF0) == (b[1] & 0xF0);
  return a[0] == b[0] && a[1] == b[1];
}

// Row by row, the cells of `art` against the ANSI form's, as text for a
// readable failure.
std::string differences(const vorlan::CellArt& art, const vorlan::RenderedArt& ansi) {
  std::ostringstream out;
  int shown = 0;
  // Rows past the ANSI form's end must be black.
  static const std::uint8_t kBlack[2] = {' ', 0};
  if (art.height < ansi.drawnRows) out << art.height << " rows\n";
  for (int r = 0; r < art.height; ++r)
    for (int c = 0; c < 80; ++c) {
      const std::size_t i = (static_cast<std::size_t>(r) * 80 + c) * 2;
      const std::uint8_t* a = &art.cells[(static_cast<std::size_t>(r) * art.width + c) * 2];
      const std::uint8_t* b = r < ansi.drawnRows ? &ansi.cells[i] : kBlack;
      if (!looksSame(a, b) && shown++ < 10)
        out << "row " << r << " col " << c << ": " << std::hex << int(a[0]) << "/" << int(a[1])
            << " ansi " << int(b[0]) << "/" << int(b[1]) << std::dec << "\n";
    }
  return out.str();
}

TEST(CellArt, EachFormGivesTheCellsOfTheAnsiForm) {
  const vorlan::RenderedArt ansi = ansiForm();
  for (const char* name :
       {"bs-alove.bin", "bs-alove.xb", "bs-alove.adf", "bs-alove.tnd", "bs-alove.pcb"}) {
    SCOPED_TRACE(name);
    const vorlan::CellArt art = readFixture(name);
    EXPECT_EQ(art.width, 80);
    EXPECT_EQ(differences(art, ansi), "");
  }
}

}  // namespace

namespace {

using vorlan::ArtForm;

std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::string xbinHeader(int width, int height, int fontHeight, int flags) {
  return std::string("XBIN\x1A", 5) +
         bytesOf({width & 255, width >> 8, height & 255, height >> 8, fontHeight, flags});
}

// The cells of a picture as "character attribute" hex pairs, a row a line.
std::string cellText(const vorlan::CellArt& art) {
  std::string out;
  char buf[8];
  for (int r = 0; r < art.height; ++r) {
    for (int c = 0; c < art.width; ++c) {
      const std::size_t i = (static_cast<std::size_t>(r) * art.width + c) * 2;
      std::snprintf(buf, sizeof buf, "%s%02X%02X", c ? " " : "", art.cells[i], art.cells[i + 1]);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

vorlan::CellArt readOrFail(ArtForm form, const std::string& bytes, int columns) {
  vorlan::CellArt art;
  std::string error;
  EXPECT_TRUE(vorlan::readCellArt(form, bytes, columns, art, error)) << error;
  return art;
}

struct ReadCase {
  const char* what;
  ArtForm form;
  std::string bytes;
  int columns;
  std::string cells;  // as cellText gives them
};

TEST(CellArt, ReadersGiveTheirCells) {
  const std::string tundraStart = "\x18TUNDRA24";
  const ReadCase cases[] = {
      {"XBin runs of every kind", ArtForm::XBin,
       xbinHeader(4, 3, 16, 4) + bytesOf({0x01, 'a', 0x1F, 'b', 0x2F,  // two plain pairs
                                          0x41, 'c', 0x11, 0x12,  // one character, two attributes
                                          0x81, 0x4E, 'd', 'e',   // one attribute, two characters
                                          0xC5, 'f', 0x07}),      // six of one pair
       0, "611F 622F 6311 6312\n644E 654E 6607 6607\n6607 6607 6607 6607\n"},
      {"XBin uncompressed", ArtForm::XBin,
       xbinHeader(2, 1, 16, 0) + "a\x01"
                                 "b\x02",
       0, "6101 6202\n"},
      {"iCE Draw with a run", ArtForm::IceDraw,
       bytesOf({4, '1', '.', '4', 0, 0, 0, 0, 2, 0, 1, 0}) + "a\x1F" +
           bytesOf({1, 0, 4, 0, 'b', 0x2E}) + std::string(4096 + 48, '\0'),
       0, "611F 622E 622E\n622E 622E 2007\n"},
      {"BinaryText at 160 columns cut short", ArtForm::BinaryText, std::string(322, 'x'), 160, ""},
      {"TundraDraw positions and colours", ArtForm::TundraDraw,
       tundraStart + bytesOf({1, 0, 0, 0, 1, 0, 0, 0, 2}) + "a" +
           bytesOf({2,    'b', 0,   0xFF, 0xFF, 0xFF, 4,    'c', 0,    0,    0,
                    0xAA, 6,   'd', 0,    0xFF, 0x55, 0x55, 0,   0x55, 0xFF, 0x55}),
       3, "2007 2007 2007\n2007 2007 6107\n620F 631F 64AC\n"},
      {"PCBoard codes", ArtForm::PCBoard, "@X1Fa@POFF@b\r\n@X4Ec@POS:3@d@WAIT@ @", 4,
       "611F 621F 2007 2007\n634E 2007 644E 204E\n404E 2007 2007 2007\n"},
      {"PCBoard clears the screen", ArtForm::PCBoard, "x\r\ny@CLS@z", 2, "7A07 2007\n"},
      // A TAB stops where the text views stop, up to the last column.
      {"PCBoard tab stops", ArtForm::PCBoard, "a\tb\tc", 10,
       "6107 2007 2007 2007 2007 2007 2007 6207 2007 6307\n"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    vorlan::CellArt art = readOrFail(c.form, c.bytes, c.columns);
    std::string expected = c.cells;
    if (c.form == ArtForm::BinaryText) {
      // The picture is too wide to spell out: its first cell of each row.
      ASSERT_EQ(art.width, 160);
      ASSERT_EQ(art.height, 2);
      EXPECT_EQ(art.cells[318], 'x');
      EXPECT_EQ(art.cells[320], 'x');
      EXPECT_EQ(art.cells[322], ' ');
      EXPECT_EQ(art.cells[323], 7);
      continue;
    }
    EXPECT_EQ(cellText(art), expected);
  }
}

// A canvas saved whole ends at its last row that shows anything: rows of
// spaces or zeros on black after it are not drawn; a blank row inside the
// art, and rows that show a colour or a character, stay.
TEST(CellArt, BlankRowsAfterTheArtAreDropped) {
  const std::string ab(
      "a\x07"
      "b\x07",
      4);
  // A space, a zero and a blinking space, all on black.
  const std::string blanks(" \x07\0\x07 \x8F", 6);
  // iCE Draw's canvas: 2 x 4 cells, the art in the first row, zeros after.
  const std::string iceDraw = bytesOf({4, '1', '.', '4', 0, 0, 0, 0, 1, 0, 3, 0}) + ab +
                              std::string(6 * 2, '\0') + std::string(4096 + 48, '\0');
  const ReadCase cases[] = {
      {"blank rows at the end", ArtForm::BinaryText, ab + blanks, 2, "6107 6207\n"},
      {"a blank row inside stays", ArtForm::BinaryText, ab + blanks.substr(0, 4) + ab, 2,
       "6107 6207\n2007 0007\n6107 6207\n"},
      {"a coloured row stays", ArtForm::BinaryText, ab + " \x1F \x1F", 2, "6107 6207\n201F 201F\n"},
      {"a piece of blanks keeps one row", ArtForm::BinaryText, blanks, 2, "2007 0007\n"},
      {"iCE Draw's canvas", ArtForm::IceDraw, iceDraw, 0, "6107 6207\n"},
      {"TundraDraw's black", ArtForm::TundraDraw, "\x18TUNDRA24x     ", 2, "7807 2007\n"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cellText(readOrFail(c.form, c.bytes, c.columns)), c.cells);
  }
}

// The second font of a 512-glyph XBin is picked by attribute bit 3, so its
// own font of 512 glyphs is kept whole.
TEST(CellArt, XBinKeepsItsOwnFontAndPalette) {
  std::string palette(48, '\x3F');
  std::string font(512 * 8, '\x81');
  vorlan::CellArt art =
      readOrFail(ArtForm::XBin, xbinHeader(1, 1, 8, 1 | 2 | 8 | 16) + palette + font + "a\x0F", 0);
  EXPECT_EQ(art.font.size(), 512u * 8);
  EXPECT_TRUE(art.font512);
  EXPECT_EQ(art.fontHeight, 8);
  EXPECT_EQ(art.palette.size(), 48u);
  EXPECT_TRUE(art.ice);
}

// Whether a piece brings a font, and of how many lines, is known from its
// first bytes, before it is read: the letters of F9 and --info follow it.
TEST(CellArt, TheFontAPieceBringsIsKnownByItsHeader) {
  struct Case {
    ArtForm form;
    std::string head;
    int lines;
  } cases[] = {
      {ArtForm::XBin, xbinHeader(4, 2, 8, 2 | 16), 8},
      {ArtForm::XBin, xbinHeader(4, 2, 16, 1 | 4), 0},  // a palette, no font
      {ArtForm::XBin, xbinHeader(4, 2, 8, 2).substr(0, 10), 0},
      {ArtForm::XBin, "broken header", 0},
      {ArtForm::ArtWorx, "\x01", 16},
      {ArtForm::IceDraw,
       "\x04"
       "1.4",
       16},
      {ArtForm::BinaryText, xbinHeader(4, 2, 8, 2), 0},
      {ArtForm::TundraDraw, "\x18TUNDRA24", 0},
      {ArtForm::PCBoard, "@X07", 0},
      {ArtForm::Text, "\x1B[0m", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vorlan::ownFontLines(c.form, c.head), c.lines)
        << vorlan::artFormName(c.form) << " " << c.head;
  const std::string xbin = xbinHeader(1, 1, 12, 2) + std::string(256 * 12, '\0') + "a\x07";
  EXPECT_EQ(vorlan::artFactsOf("ART.XB", xbin, xbin.size()).ownFontLines, 12);
}

TEST(CellArt, BadInputIsRefusedWithAReason) {
  const std::string tundraStart = "\x18TUNDRA24";
  struct Case {
    ArtForm form;
    std::string bytes;
    int columns;
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      {ArtForm::XBin, "XBIM\x1A", 0, "XBin: no header"},
      {ArtForm::XBin, "XBIN\x1A\x50", 0, "XBin: the header stops short"},
      {ArtForm::XBin, xbinHeader(0, 5, 16, 0), 0, "0 x 5"},
      {ArtForm::XBin, xbinHeader(65535, 65535, 16, 0), 0, "more than the 4000000"},
      {ArtForm::XBin, xbinHeader(4, 4, 0, 2), 0, "font of 0 lines"},
      {ArtForm::XBin, xbinHeader(4, 4, 33, 2), 0, "font of 33 lines"},
      {ArtForm::XBin, xbinHeader(4, 4, 16, 2) + "abc", 0, "font stops short"},
      {ArtForm::XBin, xbinHeader(2, 2, 16, 0) + "abc", 0, "stops short after 1 of 4"},
      {ArtForm::XBin, xbinHeader(2, 1, 16, 4) + bytesOf({0xC2, 'a', 7}), 0, "run goes past"},
      {ArtForm::XBin, xbinHeader(4, 1, 16, 4) + bytesOf({0x03, 'a', 7}), 0, "inside a run"},
      {ArtForm::ArtWorx, std::string(100, 'x'), 80, "stops short"},
      {ArtForm::IceDraw, bytesOf({4, '1', '.', '4'}), 0, "stops short"},
      {ArtForm::IceDraw, "\x1B[1;33mtext art" + std::string(4096 + 48, ' '), 0,
       "iCE Draw: no header"},
      {ArtForm::IceDraw,
       bytesOf({4, '1', '.', '4', 0, 0, 0, 0, 79, 0, 1, 0, 1, 0, 0xFF, 0xFF}) +
           std::string(4096 + 48, '\0'),
       0, "inside a run"},
      {ArtForm::TundraDraw, "TUNDRA24", 80, "TundraDraw: no header"},
      {ArtForm::TundraDraw, tundraStart + bytesOf({1, 0, 0, 0, 0, 0, 0, 0, 80}), 80,
       "(row 0, column 80) outside the picture"},
      {ArtForm::TundraDraw, tundraStart + bytesOf({1, 0x7F, 0, 0, 0, 0, 0, 0, 0}), 80,
       "outside the picture"},
      {ArtForm::TundraDraw, tundraStart + bytesOf({6, 'a', 0, 0}), 80, "inside a code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    vorlan::CellArt art;
    std::string error;
    EXPECT_FALSE(vorlan::readCellArt(c.form, c.bytes, c.columns, art, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(art.cells.empty());
  }
}

// Headers that say one thing while the bytes after them say another: what
// the reader takes at its word, and what it takes from the bytes.
TEST(CellArt, LyingHeadersGiveWhatTheyGive) {
  const std::string font16(4096, '\0'), palette(48, '\0');
  struct Case {
    const char* what;
    ArtForm form;
    std::string bytes;
    int columns;
    const char* gives;  // as cellText gives the cells, or the reason it refuses
  };
  const Case cases[] = {
      {"XBin: one row, bytes for two: the rest is not read", ArtForm::XBin,
       xbinHeader(2, 1, 16, 0) + bytesOf({'a', 1, 'b', 2, 'c', 3, 'd', 4}), 0, "6101 6202\n"},
      {"XBin: a font's lines without the font flag: no font, the cells follow", ArtForm::XBin,
       xbinHeader(1, 1, 16, 0) + "a\x07", 0, "6107\n"},
      {"XBin: 512 characters without the font flag: no font at all", ArtForm::XBin,
       xbinHeader(1, 1, 16, 16) + "a\x0F", 0, "610F\n"},
      {"XBin: a palette too short for its flag", ArtForm::XBin,
       xbinHeader(1, 1, 16, 1) + std::string(20, '\0'), 0, "palette or font stops short"},
      {"XBin: compressed, with more runs than the picture", ArtForm::XBin,
       xbinHeader(2, 1, 16, 4) + bytesOf({0xC1, 'x', 7, 0xC1, 'y', 7}), 0, "7807 7807\n"},
      {"iCE Draw: left, top and bottom mean nothing; right + 1 is the width", ArtForm::IceDraw,
       bytesOf({4, '1', '.', '4', 5, 0, 9, 0, 1, 0, 0, 0}) + bytesOf({'a', 7, 'b', 7, 'c', 7}) +
           font16 + palette,
       0, "6107 6207\n6307 2007\n"},
      {"iCE Draw: a run of 0 draws nothing", ArtForm::IceDraw,
       bytesOf({4, '1', '.', '4', 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'z', 7}) + "a\x07" + font16 +
           palette,
       0, "6107 2007\n"},
      {"BinaryText: an odd last byte is dropped", ArtForm::BinaryText, bytesOf({'a', 7, 'b'}), 2,
       "6107 2007\n"},
      {"ArtWorx: any version byte; a last row cut short is filled", ArtForm::ArtWorx,
       "\x7F" + std::string(192, '\0') + font16 + "a\x07", 3, "6107 2007 2007\n"},
      {"TundraDraw: a colour code cut off at the end is refused", ArtForm::TundraDraw,
       "\x18TUNDRA24a" + bytesOf({2}), 2, "inside a code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vorlan::CellArt art;
    std::string error;
    if (vorlan::readCellArt(c.form, c.bytes, c.columns, art, error))
      EXPECT_EQ(cellText(art), c.gives);
    else
      EXPECT_NE(error.find(c.gives), std::string::npos) << error;
  }
}

// The 16 text colours come from the EGA registers a text screen uses:
// 0-5, 20 for brown, 7, and 56-63 for the bright ones.
TEST(CellArt, ArtWorxColoursComeFromTheTextRegisters) {
  std::string registers;
  for (int r = 0; r < 64; ++r) registers += bytesOf({r, 63 - r, r / 2});
  const std::string bytes = "\x01" + registers + std::string(4096, '\0') + "a\x07";
  vorlan::CellArt art = readOrFail(ArtForm::ArtWorx, bytes, 80);
  const int shown[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  ASSERT_EQ(art.palette.size(), 48u);
  for (int colour = 0; colour < 16; ++colour) {
    const int r = shown[colour];
    EXPECT_EQ(art.palette[colour * 3], r) << colour;
    EXPECT_EQ(art.palette[colour * 3 + 1], 63 - r) << colour;
    EXPECT_EQ(art.palette[colour * 3 + 2], r / 2) << colour;
  }
}

// A run as long as the cap allows is read; one cell more is refused.
TEST(CellArt, PicturesAreCappedAtAFewMillionCells) {
  std::string bytes = bytesOf({4, '1', '.', '4', 0, 0, 0, 0, 0xFF, 0xFF, 1, 0});
  for (int i = 0; i < 61; ++i) bytes += bytesOf({1, 0, 0xFF, 0xFF, 'a', 7});
  bytes += std::string(4096 + 48, '\0');
  vorlan::CellArt art;
  std::string error;
  ASSERT_TRUE(vorlan::readCellArt(ArtForm::IceDraw, bytes, 0, art, error)) << error;
  EXPECT_EQ(art.width, 65536);
  EXPECT_EQ(art.height, 61);
  bytes.insert(12, bytesOf({1, 0, 0xFF, 0xFF, 'a', 7}));
  EXPECT_FALSE(vorlan::readCellArt(ArtForm::IceDraw, bytes, 0, art, error));
  EXPECT_NE(error.find("4000000 cells"), std::string::npos) << error;
}

TEST(CellArt, FormsAreKnownBySignatureRecordAndName) {
  vorlan::SauceRecord binary;
  binary.dataType = 5;
  binary.fileType = 80;
  vorlan::SauceRecord tundra;
  tundra.dataType = 1;
  tundra.fileType = 8;
  tundra.tInfo1 = 132;
  struct Case {
    const char* name;
    std::string head;
    const vorlan::SauceRecord* sauce;
    ArtForm form;
  };
  const Case cases[] = {
      {"ART.ANS", std::string("XBIN\x1A", 5), nullptr, ArtForm::XBin},
      {"ART.BIN",
       "\x04"
       "1.4",
       nullptr, ArtForm::IceDraw},
      {"ART", "\x18TUNDRA24", nullptr, ArtForm::TundraDraw},
      {"ART.ANS", "  ", &binary, ArtForm::BinaryText},
      {"ART.ANS", "  ", &tundra, ArtForm::TundraDraw},
      {"art.adf", "\x01", nullptr, ArtForm::ArtWorx},
      {"ART.Pcb", "@X07", nullptr, ArtForm::PCBoard},
      {"ART.XB", "broken", nullptr, ArtForm::XBin},
      {"ART.ANS", "\x1B[0m", nullptr, ArtForm::Text},
      // iCE Draw has no record type: without its signature a file named so
      // is what it holds.
      {"ART.IDF", "\x1B[1;33mtext", nullptr, ArtForm::Text},
      {"ART.IDF", "", nullptr, ArtForm::Text},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vorlan::artFormOf(c.name, c.head, c.sauce), c.form) << c.name;
  EXPECT_EQ(vorlan::artColumns(ArtForm::BinaryText, &binary, 4000), 160);
  EXPECT_EQ(vorlan::artColumns(ArtForm::BinaryText, nullptr, 320 * 25), 160);
  EXPECT_EQ(vorlan::artColumns(ArtForm::BinaryText, nullptr, 4000), 80);
  EXPECT_EQ(vorlan::artColumns(ArtForm::TundraDraw, &tundra, 4000), 132);
  EXPECT_EQ(vorlan::artColumns(ArtForm::Text, &tundra, 4000), 132);
  EXPECT_EQ(vorlan::artColumns(ArtForm::PCBoard, nullptr, 4000), 80);
  // A record's width is drawn up to the widest window, whatever the form.
  tundra.tInfo1 = 65535;
  for (ArtForm form : {ArtForm::Text, ArtForm::PCBoard, ArtForm::TundraDraw})
    EXPECT_EQ(vorlan::artColumns(form, &tundra, 4000), vorlan::kMaxArtColumns);
}

}  // namespace
