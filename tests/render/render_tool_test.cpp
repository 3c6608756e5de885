#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "font512_piece.h"
#include "platform/display/raster.h"
#include "platform/display/snapshot.h"
#include "support/command_output.h"
#include "support/png_pixels.h"
#include "support/sauce_fixture.h"
#include "support/temp_dir.h"
#include "viewer/render/pictures/art_render.h"

namespace {

const std::string kSample = std::string(VORLAN_SOURCE_DIR) + "/tests/render/render_tool_sample.avt";
const std::string kPinned =
    std::string(VORLAN_SOURCE_DIR) + "/tests/render/render_tool_sample.cells";
// The build makes the tool before these tests and says where it put it.
const std::string kTool = VORLAN_RENDER_TOOL;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string runProgram(const std::string& program, const std::string& args, int& status) {
  return vorlan_test::commandOutput(program + " " + args + " 2>&1", status);
}

std::string runTool(const std::string& args, int& status) {
  return runProgram(kTool, args, status);
}

// The sample mixes SGR colours, an Avatar character repeat and attribute,
// a pattern repeat, a cursor move, and text after a Ctrl-Z that must not show.
TEST(RenderTool, CellsOfTheSampleArePinned) {
  std::string bytes = readFile(kSample);
  ASSERT_FALSE(bytes.empty());
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(bytes);
  reader.avatarCodes = true;  // an Avatar file
  vorlan::RenderedArt art = vorlan::renderArt(reader, 4, "");
  EXPECT_EQ(platform::snapshotCells(vorlan::artFrame(art)), readFile(kPinned));
}

TEST(RenderTool, CommandLineGivesThePinnedCells) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  int status = -1;
  EXPECT_EQ(runTool("--rows 4 --cells " + kSample, status), readFile(kPinned));
  EXPECT_EQ(status, 0);
}

TEST(RenderTool, TerminalTextAndPicture) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  int status = -1;
  std::string text = runTool("--colours 16 " + kSample, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("\x1b[0;93;44mHi\x1b[0;37;40m ====="), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos);

  vorlan_test::TempDir dir("render");
  auto png = dir / "art.png";
  runTool("--rows 30 --out " + png.string() + " " + kSample, status);
  EXPECT_EQ(status, 0);
  std::string picture = readFile(png.string());
  ASSERT_GT(picture.size(), 24u);
  EXPECT_EQ(picture.substr(1, 3), "PNG");
  // 720 x (3 x 16) in the IHDR chunk: the three rows drawn, not the 30 of the
  // window.
  EXPECT_EQ(static_cast<unsigned char>(picture[18]) * 256 + static_cast<unsigned char>(picture[19]),
            720);
  EXPECT_EQ(static_cast<unsigned char>(picture[22]) * 256 + static_cast<unsigned char>(picture[23]),
            48);
}

// The picture is the window's rows the art reached, pixel for pixel as the
// whole window rasterises, with blinking or bright backgrounds. The font
// beside the art sets the last dot of every scan line, so that the 9th
// column shows wherever it is drawn.
TEST(RenderTool, PictureIsTheRowsTheArtReached) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  vorlan_test::TempDir dir("render");
  std::string font(4096, '\0');
  for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7 | 1);
  dir.write("vrl-fnt2.bin", font);
  struct Case {
    std::string art;
    int rows;  // of the picture
  } cases[] = {
      // Blinking red, a line and blocks, a bright colour, on two rows.
      {"\x1b[5;41mBLINK\x1b[0m \xc4\xc4\xdb\xb2 \x1b[1;33;44mX\r\n\xc4\xc4\xc4", 2},
      // Drawn on row 7, then the cursor goes back up to row 4.
      {"\x1b[6Bx\x1b[4A", 7},
      {"", 1},
  };
  for (const Case& c : cases) {
    auto art = dir.write("ART.ANS", c.art);
    for (bool ice : {false, true})
      for (const std::string effort : {"", "--smallest "}) {
        SCOPED_TRACE(c.art + (ice ? " with --ice" : "") + " " + effort);
        auto png = dir / "art.png";
        int status = -1;
        runTool(std::string("--rows 30 ") + (ice ? "--ice " : "") + effort + "--out " +
                    png.string() + " " + art.string(),
                status);
        EXPECT_EQ(status, 0);
        vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(c.art);
        vorlan::RenderedArt window = vorlan::renderArt(reader, 30, dir.str(), ice);
        platform::RgbImage whole = platform::rasterize(vorlan::artFrame(window));
        vorlan_test::PngPixels picture = vorlan_test::readPng(png.string());
        ASSERT_EQ(picture.width, 720);
        ASSERT_EQ(picture.height, c.rows * 16);
        EXPECT_TRUE(std::equal(picture.rgb.begin(), picture.rgb.end(), whole.rgb.begin()));
      }
  }
}

// Many files in one run: each to its own picture; a file that cannot be
// read, a picture that cannot be written and a second file of the same name
// are reported by name, and the others are still drawn.
TEST(RenderTool, OutDirDrawsEveryFileAndReportsTheFailures) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  vorlan_test::TempDir dir("render");
  auto a = dir.write("A.ANS", "one\r\ntwo\r\n");
  auto b = dir.write("art/B.AVT", "\x19x\x05");
  auto clash = dir.write("other/A.ANS", "one row");
  auto unwritable = dir.write("C.ANS", "three");
  auto out = dir / "pictures";
  std::filesystem::create_directories(out / "C.ANS.png");  // a folder in the picture's place
  std::string missing = (dir / "MISSING.ANS").string();
  int status = -1;
  std::string said =
      runTool("--rows 50 --out-dir " + out.string() + " " + a.string() + " " + missing + " " +
                  b.string() + " " + clash.string() + " " + unwritable.string(),
              status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  for (const std::string& name : {missing, clash.string(), (out / "C.ANS.png").string()})
    EXPECT_NE(said.find("vorlan-render: " + name), std::string::npos) << name << " in\n" << said;
  vorlan_test::PngPixels first = vorlan_test::readPng((out / "A.ANS.png").string());
  EXPECT_EQ(first.height, 2 * 16);  // its two lines: not the clashing one's single line
  vorlan_test::PngPixels avatar = vorlan_test::readPng((out / "B.AVT.png").string());
  ASSERT_EQ(avatar.height, 16);
  EXPECT_NE(avatar.at(4 * 9 + 3, 8), avatar.at(6 * 9 + 3, 8));  // five x's, then blank
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 3);

  runTool("--out-dir " + (dir / "nowhere").string() + " " + a.string(), status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(RenderTool, InfoPrintsTheSauceRecord) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  vorlan_test::SauceFixture f;
  f.title = "Caf\x82 at dusk";  // CP437 e acute
  f.author = "Pellik";
  f.flags = 1;
  f.comments = {"a comment line"};
  vorlan_test::TempDir dir("render");
  auto withRecord = dir.write("ART.ANS", "art" + vorlan_test::sauceBlock(f));
  auto without = dir.write("PLAIN.ANS", "art");
  int status = -1;
  std::string out = runTool("--info " + withRecord.string(), status);
  EXPECT_EQ(status, 0);
  for (const char* text : {" Title:          Caf\u00e9 at dusk\n", " Author:         Pellik\n",
                           " iCE colours:    yes\n", "   a comment line\n"})
    EXPECT_NE(out.find(text), std::string::npos) << text << " in\n" << out;
  out = runTool("--info " + without.string(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, without.string() + ": no SAUCE record\n Form:           ANSI, 80 columns\n");
}

// A piece made for bright backgrounds is drawn with them, by its record or
// by --ice; ^V and ^Y are Avatar codes in an ANSI file only with --avatar.
TEST(RenderTool, IceAndAvatarFromTheRecordOrTheCommandLine) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  vorlan_test::SauceFixture ice;
  ice.flags = 1;
  vorlan_test::TempDir dir("render");
  const std::string art = "\x1b[0;5;41m \x1b[0m\x19x\x03";
  auto withRecord = dir.write("ICE.ANS", art + vorlan_test::sauceBlock(ice));
  auto plain = dir.write("PLAIN.ANS", art);
  auto asks = dir.write("ASKS.ANS", "\x1b[?33h" + art);  // bright backgrounds asked by the piece
  // The same two cells as BinaryText, whose record's flags mean the same.
  const std::string cells = "\x20\xc7\x19\x07";
  vorlan_test::SauceFixture binaryIce = ice;
  binaryIce.dataType = 5;
  binaryIce.fileType = 40;
  auto binaryWithRecord = dir.write("ICE.BIN", cells + vorlan_test::sauceBlock(binaryIce));
  auto binaryPlain = dir.write("PLAIN.BIN", cells);
  struct Case {
    std::string args;
    int red;                 // the background of the first cell
    std::string secondCell;  // the drawn ^Y or the repeat
  } cases[] = {
      {withRecord.string(), 255, "\x19"},
      {plain.string(), 170, "\x19"},
      {"--ice " + plain.string(), 255, "\x19"},
      {"--avatar " + plain.string(), 170, "x"},
      {asks.string(), 255, "\x19"},
      {binaryWithRecord.string(), 255, "\x19"},
      {binaryPlain.string(), 170, "\x19"},
      {"--ice " + binaryPlain.string(), 255, "\x19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    int status = -1;
    auto png = dir / "out.png";
    runTool("--rows 2 --out " + png.string() + " " + c.args, status);
    EXPECT_EQ(status, 0);
    auto pixels = vorlan_test::readPng(png.string());
    ASSERT_EQ(pixels.width, 720);
    EXPECT_EQ(pixels.at(4, 8)[0], c.red);
    std::string cells = runTool("--rows 2 --cells " + c.args, status);
    // The second cell's character: the cells are groups apart by blanks.
    std::string second = cells.substr(cells.find(' ', cells.find('\n')) + 1, 2);
    EXPECT_EQ(std::stoi(second, nullptr, 16), static_cast<unsigned char>(c.secondCell[0]));
  }
}

// A copy of the program with no modules beside it or in ../lib/vorlan: a
// file in a pack says which module is missing and where it was looked for;
// plain files are drawn as ever.
TEST(RenderTool, WithoutTheArchiveModuleOnlyPacksFail) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  vorlan_test::TempDir dir("no-module");
  std::filesystem::create_directories(dir / "bin");
  const std::string copy = (dir / "bin" / "vorlan-render").string();
  std::filesystem::copy_file(kTool, copy);
  int status = -1;
  EXPECT_EQ(runProgram(copy, "--rows 4 --cells " + kSample, status), readFile(kPinned));
  EXPECT_EQ(status, 0);
  std::string packed = std::string(VORLAN_SOURCE_DIR) + "/sample/ARTPACK.ZIP/VORLAN.ANS";
  std::string errors = runProgram(copy, "--cells " + packed, status);
  EXPECT_NE(status, 0);
  EXPECT_NE(errors.find("vorlan-archive.so is not installed (looked in " + (dir / "bin").string()),
            std::string::npos)
      << errors;
}

TEST(RenderTool, BadCommandLinesAreRefused) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  for (const char* args :
       {"", "--rows 0 x", "--rows 4001 x", "--rows", "--cells --out a.png x", "--bogus x",
        "/nonexistent/art.ans", "--info --cells x", "--info /nonexistent/art.ans", "x y",
        "--out-dir", "--out-dir d --cells x", "--out-dir d --out a.png x", "--info --out-dir d x",
        "--smallest x", "--smallest --cells x", "--smallest --text t x",
        "--smallest --text --out-dir d x"}) {
    int status = 0;
    std::string out = runTool(args, status);
    EXPECT_NE(status, 0) << args;
    EXPECT_NE(out.find("vorlan-render: "), std::string::npos) << args;
  }
}

TEST(RenderTool, TallWindowHoldsTheWholePieceWithoutScrolling) {
  std::string art;
  for (int i = 1; i <= 300; ++i) art += "row " + std::to_string(i) + "\r\n";
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(art);
  vorlan::RenderedArt tall = vorlan::renderArt(reader, 301, "");
  EXPECT_EQ(tall.cells[0], 'r');
  EXPECT_EQ(tall.cells[299 * 160 + 8], '3');  // "row 300" on row 300
  EXPECT_EQ(tall.cursorRow, 301);
  // One row fewer: the first line has scrolled away.
  reader = vorlan::artLinesFromBytes(art);
  vorlan::RenderedArt short_ = vorlan::renderArt(reader, 300, "");
  EXPECT_EQ(std::string(short_.cells.begin() + 8, short_.cells.begin() + 10),
            std::string("2\x03", 2));
}

// How far down the art reached: the rows below it are blank, whatever the
// window's height.
TEST(RenderTool, DrawnRowsReachTheLowestRowWritten) {
  const struct {
    std::string art;
    int rows;
  } cases[] = {
      {"", 1},
      {"one line\r\n", 1},
      {"a\r\nb\r\n\r\nc", 4},
      {"\x1b[40;1Hlow\x1b[1;1Hhigh", 40},
      {"\x1b[40;1Hlow\f", 1},  // cleared: the rows count as blank again
      {"\x1b[40;1Hlow\x1b[2Jtop", 1},
      {"\x1b[99;1H", 1},                  // the cursor alone reaches nothing
      {std::string(80 * 7 + 1, 'w'), 8},  // wrapped at the right edge
  };
  for (const auto& c : cases) {
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(c.art);
    vorlan::RenderedArt art = vorlan::renderArt(reader, 400, "");
    EXPECT_EQ(art.drawnRows, c.rows) << testing::PrintToString(c.art);
    // Below it, blank cells as after power on.
    const std::size_t below = static_cast<std::size_t>(art.drawnRows) * 160;
    EXPECT_EQ(
        std::count(art.cells.begin() + static_cast<std::ptrdiff_t>(below), art.cells.end(), ' '),
        static_cast<std::ptrdiff_t>((art.cells.size() - below) / 2));
  }
}

}  // namespace

// Every form at its own width: the rows of cells as wide as the picture, the
// PNG the columns x 9 dots wide, --columns laying the cells out again, and
// --info naming the form.
TEST(RenderTool, EveryFormAtItsOwnWidth) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  const std::string formats = std::string(VORLAN_SOURCE_DIR) + "/tests/data/formats/bs-alove.";
  int status = -1;
  for (const char* form : {"xb", "adf", "bin", "tnd", "pcb"}) {
    SCOPED_TRACE(form);
    std::string cells = runTool("--cells " + formats + form, status);
    EXPECT_EQ(status, 0);
    std::istringstream rows(cells);
    std::string header, row;
    std::getline(rows, header);
    ASSERT_TRUE(std::getline(rows, row));
    EXPECT_EQ(row.size(), 80u * 5 - 1);
  }
  vorlan_test::TempDir dir("render");
  std::string wide;
  for (int i = 0; i < 320; ++i)
    wide += std::string("\xDB") + static_cast<char>(i % 160 < 80 ? 0x1E : 0x4F);
  auto bin = dir.write("WIDE.BIN", wide);
  std::string out = runTool("--info " + bin.string(), status);
  EXPECT_NE(out.find(" Form:           BinaryText, 160 columns\n"), std::string::npos) << out;
  // XBin and iCE Draw lay their cells out at the width in their header,
  // record or none.
  auto wideXbin = dir.write("WIDE.XB", std::string("XBIN\x1A\xA0\0\2\0\x10\0", 11) + wide);
  auto wideIce = dir.write("WIDE.IDF", std::string("\x04"
                                                   "1.4\0\0\0\0\x9F\0\1\0",
                                                   12) +
                                           wide + std::string(4096 + 48, '\0'));
  for (const auto& [file, form] : {std::pair{wideXbin, "XBin"}, std::pair{wideIce, "iCE Draw"}}) {
    out = runTool("--info " + file.string(), status);
    EXPECT_NE(out.find(std::string(" Form:           ") + form + ", 160 columns\n"),
              std::string::npos)
        << out;
    auto png = dir / "wide.png";
    runTool("--out " + png.string() + " " + file.string(), status);
    EXPECT_EQ(status, 0);
    // The iCE Draw piece brings its font, drawn 8 dots a letter as its
    // editor drew it; the XBin has none and keeps the VGA's 9.
    EXPECT_EQ(vorlan_test::readPng(png.string()).width, 160 * (file == wideIce ? 8 : 9)) << form;
  }
  // An XBin of 4 x 2 cells keeps its width without a record that gives one.
  auto xbin = dir.write("NARROW.XB", std::string("XBIN\x1A\x04\0\x02\0\x10\0", 11) +
                                         std::string(8, '\xDB') + std::string(8, '\x1E'));
  out = runTool("--info " + xbin.string(), status);
  EXPECT_NE(out.find(" Form:           XBin, 4 columns\n"), std::string::npos) << out;
  struct Case {
    std::filesystem::path file;
    std::string options;
    int width, height;  // of the picture
  } cases[] = {{bin, "", 160 * 9, 2 * 16},
               {bin, "--columns 40 ", 40 * 9, 8 * 16},
               {xbin, "", 4 * 9, 2 * 16},
               {xbin, "--columns 8 ", 8 * 9, 1 * 16}};
  for (const Case& c : cases) {
    auto png = dir / "wide.png";
    runTool(c.options + "--out " + png.string() + " " + c.file.string(), status);
    EXPECT_EQ(status, 0);
    vorlan_test::PngPixels pixels = vorlan_test::readPng(png.string());
    EXPECT_EQ(pixels.width, c.width) << c.file << " " << c.options;
    EXPECT_EQ(pixels.height, c.height) << c.file << " " << c.options;
  }
}

// A piece of 512 characters: the picture in both its fonts, and the text
// printed in the colours bit 3 leaves (grey, not white).
TEST(RenderTool, APieceOf512CharactersKeepsEightForegroundColours) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("render");
  auto xb = dir.write("FONT512.XB", render_test::font512Piece());
  auto png = dir / "font512.png";
  int status = -1;
  runTool("--out " + png.string() + " " + xb.string(), status);
  EXPECT_EQ(status, 0);
  vorlan_test::PngPixels pixels = vorlan_test::readPng(png.string());
  ASSERT_EQ(pixels.width, 640);  // its own fonts, 8 dots a letter
  EXPECT_EQ(pixels.at(8 + 1, 2), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(pixels.at(8 + 6, 12), (std::array<int, 3>{170, 170, 170}));
  const std::string text = runTool("--colours 16 " + xb.string(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text.substr(0, 12), "\x1b[0;37;40mAA") << text.substr(0, 40);
}

// --info names only what is drawn: the width a piece is drawn at (not a
// record's 65535, nor a BinaryText record's 80 x 25), and for a piece its
// reader refuses, that it is refused and why, with no width at all.
TEST(RenderTool, InfoNamesOnlyWhatIsDrawn) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("render");
  vorlan_test::SauceFixture text;
  text.width = 65535;
  vorlan_test::SauceFixture binary;
  binary.dataType = 5;
  binary.fileType = 101;  // 202 columns
  std::string rows;
  for (int i = 0; i < 202 * 3; ++i) rows += "\xDB\x1E";
  vorlan_test::SauceFixture pcboard;
  pcboard.fileType = 4;
  pcboard.width = 4097;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // each a whole line of the output
    const char* never;               // a width that is not drawn
  } cases[] = {
      {"HUGE.ANS",
       "art" + vorlan_test::sauceBlock(text),
       {" Width x height: 4096 x 25", " Form:           ANSI, 4096 columns"},
       "65535"},
      {"B.BIN",
       rows + vorlan_test::sauceBlock(binary),
       {" Width x height: 202 x 3", " Form:           BinaryText, 202 columns"},
       "80 x 25"},
      {"P.PCB",
       "@X1Fart" + vorlan_test::sauceBlock(pcboard),
       {" Width x height: 4096 x 1", " Form:           PCBoard, 4096 columns"},
       "4097"},
      {"CUT.XB",
       std::string("XBIN\x1A\x3B\x33\2\0\x10\0ab", 13),
       {" Form:           XBin, refused:",
        "                 the picture stops short after 1 of 26230 cells"},
       "13115"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const std::string out = runTool("--info " + dir.write(c.name, c.bytes).string(), status);
    EXPECT_EQ(status, 0);
    for (const std::string& line : c.lines)
      EXPECT_NE(out.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << out;
    EXPECT_EQ(out.find(c.never), std::string::npos) << out;
  }
}

// A file is read for what it is: text named as iCE Draw is drawn as text,
// and a GIF picture is refused with the reason, not drawn as text.
TEST(RenderTool, FilesAreReadForWhatTheyAre) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("render");
  auto idf = dir.write("TEXT.IDF", "\x1B[1;33mHello\r\n");
  int status = -1;
  std::string out = runTool("--cells --rows 2 " + idf.string(), status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("\n480E 650E 6C0E 6C0E 6F0E "), std::string::npos) << out;  // yellow "Hello"
  EXPECT_NE(runTool("--info " + idf.string(), status).find(" Form:           ANSI, 80 columns"),
            std::string::npos);
  // A GIF by its signature, whatever its name.
  const std::string gif = std::string("GIF89a\1\0\1\0\0\0\0", 13) + ",\0\0\0\0\1\0\1\0\0\2\2D\1\0;";
  for (const char* name : {"PIC.GIF", "PIC.ANS"}) {
    SCOPED_TRACE(name);
    auto pic = dir.write(name, gif);
    for (const std::string& args :
         {std::string("--cells "), "--out " + (dir / "p.png").string() + " "}) {
      out = runTool(args + pic.string(), status);
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_NE(out.find(std::string(name) + ": a picture, not art drawn in text"),
                std::string::npos)
          << out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
    out = runTool("--info " + pic.string(), status);
    EXPECT_NE(out.find(" Form:           GIF picture, refused:"), std::string::npos) << out;
  }
}

// TundraDraw's colours are drawn exactly; a broken piece says what is wrong
// and nothing is drawn.
TEST(RenderTool, ExactColoursAndClearMessages) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("render");
  auto tnd = dir.write("ART.TND", std::string("\x18TUNDRA24\x06 \0\x12\x34\x56\0\x65\x43\x21", 19));
  auto png = dir / "art.png";
  int status = -1;
  runTool("--out " + png.string() + " " + tnd.string(), status);
  EXPECT_EQ(status, 0);
  vorlan_test::PngPixels pixels = vorlan_test::readPng(png.string());
  ASSERT_EQ(pixels.width, 720);
  EXPECT_EQ(pixels.at(4, 8), (std::array<int, 3>{0x65, 0x43, 0x21}));

  auto broken = dir.write("BROKEN.XB", std::string("XBIN\x1A\x50\0\x19\0\x10\0ab", 13));
  std::string out = runTool("--cells " + broken.string(), status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(out, "vorlan-render: " + broken.string() +
                     ": XBin: the picture stops short after 1 of 2000 cells\n");
}

// ANSI whose record says it is wider than 80 columns is drawn at its width,
// lines of that many characters never wrapping at 80; a narrower record
// changes nothing.
TEST(RenderTool, WideAnsiIsDrawnAtItsWidth) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "vorlan-render not built";
  vorlan_test::TempDir dir("render");
  std::string line;
  for (int c = 0; c < 132; ++c) line += static_cast<char>('0' + c % 10);
  struct Case {
    int width;
    int shownColumns;
    int rows;  // the two lines take
  } cases[] = {{140, 140, 2}, {40, 80, 4}};
  for (const Case& c : cases) {
    vorlan_test::SauceFixture f;
    f.width = static_cast<std::uint16_t>(c.width);
    auto art = dir.write("WIDE.ANS", line + "\r\n" + line + vorlan_test::sauceBlock(f));
    int status = -1;
    std::istringstream rows(runTool("--cells " + art.string(), status));
    EXPECT_EQ(status, 0);
    std::string header, row;
    std::getline(rows, header);
    EXPECT_NE(header.find("cols=" + std::to_string(c.shownColumns)), std::string::npos) << header;
    int drawn = 0;
    while (std::getline(rows, row))
      if (row.starts_with("30")) ++drawn;
    EXPECT_EQ(drawn, c.rows) << c.width;
  }
}
