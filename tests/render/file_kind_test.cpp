// File kinds by extension, their labels and the description colour codes.
#include <gtest/gtest.h>

#include "viewer/render/file_kind.h"

namespace vorlan {
namespace {

TEST(FileKind, KindLabelAndDefaultMaskByName) {
  struct Case {
    const char* name;
    FileKind kind;
    const char* label;
    bool listedByDefault;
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
      {"WIDE.BIN", FileKind::Cells, "9  BinaryText Grafix", true},
      {"logo.xb", FileKind::Cells, "9  XBin Grafix", true},
      {"LOGO.XBX", FileKind::Other, "", false},
      {"LOGO.ADF", FileKind::Cells, "9  ArtWorx Grafix", true},
      {"LOGO.IDF", FileKind::Cells, "9  iCE Draw Grafix", true},
      {"LOGO.TND", FileKind::Cells, "9  TundraDraw Grafix", true},
      {"BBS.PCB", FileKind::Cells, "9  PCBoard Grafix", true},
      {"README", FileKind::Other, "", false},  // extension "DME"
      {"PROG.EXE", FileKind::Other, "", false},
      {"PACK.ZIP", FileKind::Pack, "9  ZIP Art Pack", false},  // entered, not viewed
      {"old.lzh", FileKind::Pack, "9  LHA Art Pack", false},
      {"OLD.LHA", FileKind::Pack, "9  LHA Art Pack", false},
      {"NEW.RAR", FileKind::Pack, "9  RAR Art Pack", false},
      {"OLD.ARJ", FileKind::Pack, "9  ARJ Art Pack", false},
      {"old.lzs", FileKind::Pack, "9  LHA Art Pack", false},
      {"OLD.PMA", FileKind::Pack, "9  LHA Art Pack", false},
      {"NEW.7Z", FileKind::Pack, "9  7-Zip Art Pack", false},
      {"GONE.ZOO", FileKind::Other, "", false},  // no reader: no label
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
