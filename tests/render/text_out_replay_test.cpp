// The render tool's text replayed in a terminal emulator nobody here wrote
// (libvterm), at the piece's width: every cell it shows carries the
// character and the colours that --cells gives, for art of every form, at
// each colour depth, and it shows every row the art reached and no more.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exact_colour.h"
#include "platform/font_sets.h"
#include "platform/text_attribute.h"
#include "support/command_output.h"
#include "support/temp_dir.h"

namespace {

const std::string kTool = VORLAN_RENDER_TOOL;
const std::string kFormats = std::string(VORLAN_SOURCE_DIR) + "/tests/data/formats/bs-alove.";

std::string run(const std::string& args) {
  int status = -1;
  std::string out = vorlan_test::commandOutput(kTool + " " + args, status);
  EXPECT_EQ(status, 0) << args;
  return out;
}

// A cell as --cells gives it: the code, the attribute and the colours drawn.
struct ListedCell {
  std::uint8_t ch = 0, attr = 0;
  platform::Rgb fg = 0, bg = 0;
  bool coloursGiven = false;  // after the attribute, as drawn
};
struct Listing {
  int cols = 0;
  std::vector<std::vector<ListedCell>> rows;
};

Listing readCells(const std::string& text) {
  Listing l;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  l.cols = std::stoi(line.substr(line.find("cols=") + 5));
  while (std::getline(in, line)) {
    std::vector<ListedCell> row;
    std::istringstream cells(line);
    std::string group;
    while (cells >> group) {
      ListedCell c;
      c.ch = static_cast<std::uint8_t>(std::stoi(group.substr(0, 2), nullptr, 16));
      c.attr = static_cast<std::uint8_t>(std::stoi(group.substr(2, 2), nullptr, 16));
      c.fg = platform::kVgaColours[c.attr & 15];
      c.bg = platform::kVgaColours[(c.attr >> 4) & 7];
      if (group.size() == 18) {
        c.coloursGiven = true;
        c.fg = static_cast<platform::Rgb>(std::stoul(group.substr(5, 6), nullptr, 16));
        c.bg = static_cast<platform::Rgb>(std::stoul(group.substr(12, 6), nullptr, 16));
      }
      row.push_back(c);
    }
    l.rows.push_back(row);
  }
  return l;
}

// The screen a terminal of `cols` columns shows after the text, as its line
// discipline hands a new line on (CR LF).
struct Replayed {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  Replayed(const std::string& text, int cols, int rows) {
    vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    vterm_input_write(vt, crlf.data(), crlf.size());
  }
  ~Replayed() { vterm_free(vt); }
  VTermScreenCell cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
    return c;
  }
  platform::Rgb rgb(VTermColor colour) const {
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return static_cast<platform::Rgb>(colour.rgb.red << 16 | colour.rgb.green << 8 |
                                      colour.rgb.blue);
  }
};

// The ANSI colour (0-15) a 16-colour terminal is asked for where `rgb` is
// drawn: the nearest VGA colour, in the ANSI order.
int ansiIndex(platform::Rgb rgb) {
  const int pc = platform::nearestVgaColour(rgb);
  return platform::kAnsiColourOrder[static_cast<std::size_t>(pc & 7)] | (pc & 8);
}

void expectReplayAgrees(const std::string& path, const std::string& options) {
  SCOPED_TRACE(path + " " + options);
  const Listing listed = readCells(run("--cells --rows 4000 " + options + " " + path));
  for (const char* depth : {"24", "256", "16"}) {
    SCOPED_TRACE(std::string("--colours ") + depth);
    const std::string text = run(std::string("--colours ") + depth + " " + options + " " + path);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    ASSERT_GT(lines, 0);
    ASSERT_LE(lines, static_cast<int>(listed.rows.size()));
    // One row more than the lines, so that the last new line scrolls nothing.
    Replayed term(text, listed.cols, lines + 1);
    for (int r = 0; r < lines; ++r) {
      for (int c = 0; c < listed.cols; ++c) {
        const ListedCell& want =
            listed.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        const VTermScreenCell got = term.cell(r, c);
        SCOPED_TRACE("row " + std::to_string(r + 1) + " column " + std::to_string(c + 1));
        const char32_t shown = platform::shownCharacter(0, want.ch);
        ASSERT_EQ(static_cast<char32_t>(got.chars[0] ? got.chars[0] : U' '), shown);
        if (std::string(depth) == "24") {
          ASSERT_EQ(term.rgb(got.fg), want.fg);
          ASSERT_EQ(term.rgb(got.bg), want.bg);
        } else if (std::string(depth) == "256") {
          ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg) && VTERM_COLOR_IS_INDEXED(&got.bg));
          ASSERT_EQ(got.fg.indexed.idx, platform::nearestXtermColour(want.fg));
          ASSERT_EQ(got.bg.indexed.idx, platform::nearestXtermColour(want.bg));
        } else {
          ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg) && VTERM_COLOR_IS_INDEXED(&got.bg));
          ASSERT_EQ(got.fg.indexed.idx, ansiIndex(want.fg));
          ASSERT_EQ(got.bg.indexed.idx, ansiIndex(want.bg));
        }
        // Bit 7 blinks where the listing gives the plain colours of it.
        if (!want.coloursGiven) {
          ASSERT_EQ(got.attrs.blink != 0, (want.attr & 0x80) != 0);
        }
      }
    }
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// ANSI art of today: 24-bit and 256-colour codes in each form, PabloDraw's,
// erases in an exact background, blinking, the glyphs of the control codes,
// rows drawn to the last column, and more rows than the viewer's window.
std::string modernArt(bool ice) {
  std::string art = ice ? "\x1b[?33h" : "";
  for (int row = 0; row < 30; ++row) {
    art += "\x1b[38;2;" + std::to_string(row * 8) + ";100;200m" + "row" + std::to_string(row);
    art += "\x1b[48;5;" + std::to_string(16 + row * 7) + "m\x01\x02\x03\x7f\x19\x18";
    art += "\x1b[38:2::250:" + std::to_string(row) + ":5m\x1b[5m#\x1b[25m";
    art += "\x1b[1;10;20;" + std::to_string(200 + row) + "t\x1b[0;90;0;0tP";
    art += "\x1b[38;5;" + std::to_string(row) + ";48;2;3;" + std::to_string(row) + ";9m";
    if (row % 3 == 0) art += "\x1b[K";
    if (row % 3 == 1) art += std::string(80, '\xdb');  // to the last column and past it
    art += "\x1b[0;1;5;34;47mend\x1b[0m\r\n";
  }
  return art;
}

// An XBin with a palette of its own.
std::string paletteXBin() {
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += bytes({(i * 4) & 63, (63 - i * 3) & 63, (i * 11) & 63});
  std::string cells;
  for (int i = 0; i < 8 * 3; ++i) cells += bytes({'A' + i, (i * 37) & 0xFF});
  return std::string("XBIN\x1A", 5) + bytes({8, 0, 3, 0, 16, 1}) + palette + cells;
}

TEST(TextOut, ReplayedInATerminalShowsTheCellsOfEveryForm) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  vorlan_test::TempDir dir("text-out");
  expectReplayAgrees(dir.write("MODERN.ANS", modernArt(false)).string(), "");
  expectReplayAgrees(dir.write("ICE.ANS", modernArt(true)).string(), "");
  expectReplayAgrees(dir.write("OWN.XB", paletteXBin()).string(), "");
  for (const char* form : {"ans", "adf", "bin", "pcb", "tnd", "xb"})
    expectReplayAgrees(kFormats + form, "");
  expectReplayAgrees(std::string(VORLAN_SOURCE_DIR) + "/sample/BLINK.ANS", "");
  expectReplayAgrees(std::string(VORLAN_SOURCE_DIR) + "/sample/REPEAT.AVT", "--avatar");
}

TEST(TextOut, EveryRowTheArtReachedAndNoMore) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  vorlan_test::TempDir dir("text-out");
  const std::string tall = dir.write("TALL.ANS", modernArt(false)).string();
  const std::string text = run(tall);
  // 30 lines, ten of which run on into a row more.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40);
  // --rows still gives the window, which scrolls past its bottom.
  const std::string window = run("--rows 10 " + tall);
  EXPECT_EQ(std::count(window.begin(), window.end(), '\n'), 10);
  EXPECT_NE(window.find("row29"), std::string::npos);
  EXPECT_EQ(window.find("row19"), std::string::npos);
  // --text writes the same to a file, and --out-dir with --text a file each.
  run("--text " + (dir / "tall.txt").string() + " " + tall);
  EXPECT_EQ(readFile((dir / "tall.txt").string()), text);
  std::filesystem::create_directory(dir / "out");
  const std::string small = dir.write("SMALL.XB", paletteXBin()).string();
  run("--out-dir " + (dir / "out").string() + " --text " + tall + " " + small);
  EXPECT_EQ(readFile((dir / "out" / "TALL.ANS.txt").string()), text);
  EXPECT_EQ(readFile((dir / "out" / "SMALL.XB.txt").string()), run(small));
}

}  // namespace
