// File kinds by extension, their labels, forms and packs, and the
// description colour codes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/disk.h"
#include "viewer/render/files/file_kind.h"

namespace vorlan {
namespace {

// Each name as the browser lists it, describes it and shows it, and as the
// disk enters it: all read from the one table of kinds.
TEST(FileKind, KindLabelDefaultMaskFormAndPackByName) {
  struct Case {
    const char* name;
    FileKind kind;
    const char* label;
    bool listedByDefault;
    ArtForm form = ArtForm::Text;
    bool pack = false;
  } cases[] = {
      {"ART\\", FileKind::Directory, "9 <Directory>", false},
      {"..\\", FileKind::Directory, "9 <Directory>", false},
      {"LOGO.ANS", FileKind::Ansi, "9  ANSi Grafix", true},
      {"PICTURE.GIF", FileKind::Gif, "9  HighRez Grafic", true},
      {"INTRO.AVT", FileKind::Avatar, "9  Avatar Grafix", true},
      {"GROUP.VRL", FileKind::Vrl, "9  Vorlan", true},
      {"MY.GIF.TXT", FileKind::Text, "9  Textual File", true},
      {"X.GIF.ANS", FileKind::Ansi, "9  ANSi Grafix", true},
      {"BIGGIF", FileKind::Other, "", true},  // listed by its last three letters, but no picture
      {"pic.gif", FileKind::Gif, "9  HighRez Grafic", true},
      {"POEM.LIT", FileKind::Literary, "9  Literary File", true},
      {"NOTES.ASC", FileKind::Ascii, "", true},
      {"WIDE.BIN", FileKind::Cells, "9  BinaryText Grafix", true, ArtForm::BinaryText},
      {"WIDEBIN", FileKind::Cells, "9  BinaryText Grafix", true},  // no extension: no form
      {"logo.xb", FileKind::Cells, "9  XBin Grafix", true, ArtForm::XBin},
      {"LOGO.XBX", FileKind::Other, "", false},
      {"LOGO.ADF", FileKind::Cells, "9  ArtWorx Grafix", true, ArtForm::ArtWorx},
      {"LOGO.IDF", FileKind::Cells, "9  iCE Draw Grafix", true, ArtForm::IceDraw},
      {"LOGO.TND", FileKind::Cells, "9  TundraDraw Grafix", true, ArtForm::TundraDraw},
      {"BBS.PCB", FileKind::Cells, "9  PCBoard Grafix", true, ArtForm::PCBoard},
      {"README", FileKind::Other, "", false},  // extension "DME"
      {"PROG.EXE", FileKind::Other, "", false},
      // Packs are entered, not viewed.
      {"PACK.ZIP", FileKind::Pack, "9  ZIP Art Pack", false, ArtForm::Text, true},
      {"old.lzh", FileKind::Pack, "9  LHA Art Pack", false, ArtForm::Text, true},
      {"OLD.LHA", FileKind::Pack, "9  LHA Art Pack", false, ArtForm::Text, true},
      {"old.lzs", FileKind::Pack, "9  LHA Art Pack", false, ArtForm::Text, true},
      {"OLD.PMA", FileKind::Pack, "9  LHA Art Pack", false, ArtForm::Text, true},
      {"OLD.ARJ", FileKind::Pack, "9  ARJ Art Pack", false, ArtForm::Text, true},
      {"NEW.RAR", FileKind::Pack, "9  RAR Art Pack", false, ArtForm::Text, true},
      {"NEW.7Z", FileKind::Pack, "9  7-Zip Art Pack", false, ArtForm::Text, true},
      // Without a reader: no label, but entered to say why.
      {"GONE.ZOO", FileKind::Pack, "", false, ArtForm::Text, true},
      {"PACKZIP", FileKind::Pack, "9  ZIP Art Pack", false},  // described, but no pack
      {"AN", FileKind::Other, "", false},
      {"", FileKind::Other, "", false},
      {"logo.ans", FileKind::Ansi, "9  ANSi Grafix", true},  // host names keep their case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    EXPECT_EQ(fileKind(name), c.kind);
    EXPECT_EQ(kindLabel(name), c.label);
    EXPECT_EQ(listedByDefaultMask(name), c.listedByDefault);
    EXPECT_EQ(artFormByName(name), c.form);
    EXPECT_EQ(platform::isArchiveName(name), c.pack);
  }
}

// A row added to the table is found by both readings of a name: its real
// extension, and its last three characters. An extension given twice, or
// one too long for the last three, is found by neither.
TEST(FileKind, EveryRowIsFoundByItsExtension) {
  for (const platform::KindRow& row : platform::kindRows()) {
    std::string lower(row.extension);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SCOPED_TRACE(lower);
    EXPECT_EQ(platform::kindOfExtension(lower), &row);
    EXPECT_EQ(platform::kindOfLastThree("piece." + lower), &row);
  }
}

// A picture is what the browser sends to the GIF display; its description
// says so only then. Avatar art goes by its real extension as well.
TEST(FileKind, PicturesAndAvatarArtByTheirRealExtension) {
  struct Case {
    const char* name;
    bool gif;
    bool avatar;
  } cases[] = {
      {"PIC.GIF", true, false},    {"pic.Gif", true, false},     {".GIF", true, false},
      {"X.GIF.ANS", false, false}, {"MY.GIF.TXT", false, false}, {"A.GIFS", false, false},
      {"BIGGIF", false, false},    {"GIF", false, false},        {"PIC.GIF\\", false, false},
      {"", false, false},          {"INTRO.AVT", false, true},   {"intro.aVt", false, true},
      {"X.AVT.ANS", false, false}, {"XAVT", false, false},       {"AVT", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isGifName(c.name), c.gif) << c.name;
    EXPECT_EQ(fileKind(c.name) == FileKind::Gif, c.gif) << c.name;
    EXPECT_EQ(isAvatarName(c.name), c.avatar) << c.name;
  }
}

TEST(FileKind, ColourCodes) {
  struct Case {
    const char* code;
    int colour;
  } cases[] = {{"1", 1}, {"9", 9}, {"A", 10}, {"F", 15}, {"0", 0},
               {"G", 0}, {"a", 0}, {"", 0},   {" ", 0},  {"B text", 11}};
  for (const auto& c : cases) EXPECT_EQ(colourFromCode(c.code), c.colour) << '"' << c.code << '"';
}

}  // namespace

TEST(FileKind, TheViewersOwnFontsAreNoArt) {
  for (const char* name : {"vrl-fnt1.bin", "VRL-FNT3.BIN"}) EXPECT_TRUE(isScreenFontName(name));
  for (const char* name : {"vrl-fnt4.bin", "vrl-fnt1.bin.bin", "MY-FNT1.BIN"})
    EXPECT_FALSE(isScreenFontName(name)) << name;
}

}  // namespace vorlan
