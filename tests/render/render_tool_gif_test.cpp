// vorlan-render --gif, run as a person runs it, its GIFs read back with giflib.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/gif_frames.h"
#include "support/png_pixels.h"
#include "support/sauce_fixture.h"
#include "support/temp_dir.h"

namespace {

const std::string kTool = VORLAN_RENDER_TOOL;

// The tool's output and error lines together, and its exit status.
std::string tool(const std::string& args, int& status) {
  std::string out;
  FILE* p = popen((kTool + " " + args + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int waited = pclose(p);
  status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  return out;
}

// Art that blinks: a red word in attribute bit 7, and plain text.
const std::string kBlinking = "\x1b[0;5;31mBlink\x1b[0m and not\r\n\x1b[1;44m bright \x1b[0m\r\n";
const std::string kPlain = "\x1b[1;33mYellow\x1b[0m text\r\n\x1b[32mon two lines\x1b[0m\r\n";

// Forty lines: a 25-line window scrolls.
std::string tallArt() {
  std::string art;
  for (int i = 1; i <= 40; ++i)
    art += "\x1b[" + std::to_string(31 + i % 7) + "mline " + std::to_string(i) + "\r\n";
  return art;
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// A palette whose colour 0 is blue and colour 1 orange, and cells of 4x2 in
// them, blinking.
std::string ownPalette() {
  std::string palette = bytes({0, 0, 63, 63, 32, 0});
  for (int i = 2; i < 16; ++i) palette += bytes({i * 4, 63 - i * 4, i * 2});
  return palette;
}
const std::string kCells = bytes(
    {'A', 0x01, 0xDB, 0x10, 0xC4, 0x1A, ' ', 0x10, 0xB1, 0x91, 'b', 0x9E, 0xDF, 0x2F, 'z', 0x09});

std::string ownFont(int glyphs, int lines) {
  std::string font;
  for (int g = 0; g < glyphs; ++g)
    for (int l = 0; l < lines; ++l) font += static_cast<char>(g * 7 + l * 13 + (g >> 8));
  return font;
}

// A 4x2 XBin in its own palette, in the viewing font or, with
// `fontHeight`, in a font of its own of 512 glyphs (attribute bit 3 picks
// the second 256).
std::string paletteXBin(int fontHeight = 0) {
  const int flags = 1 | (fontHeight ? 2 | 16 : 0);
  return std::string("XBIN\x1A", 5) + bytes({4, 0, 2, 0, fontHeight ? fontHeight : 16, flags}) +
         ownPalette() + (fontHeight ? ownFont(512, fontHeight) : "") + kCells;
}

// The same cells as iCE Draw stores them, with its font and palette.
std::string iceDraw() {
  return bytes({4, '1', '.', '4', 0, 0, 0, 0, 3, 0, 1, 0}) + kCells + ownFont(256, 16) +
         ownPalette();
}

// Colours of 24 bits and of the 256, drawn exactly.
const std::string kExact =
    "\x1b[38;2;255;128;0;48;2;10;20;30mexact\x1b[38;5;201m colours\r\n\x1b[0;1;4;90;9t\xdb\xdb\r\n";

// A TundraDraw piece: characters in `colours` foreground and background
// pairs, 24-bit each.
std::string tundra(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& colours) {
  std::string art = "\x18TUNDRA24";
  const char glyphs[] = "\xDB\xB1 A\xDC";
  for (std::size_t i = 0; i < colours.size(); ++i) {
    art += '\x06';
    art += glyphs[i % 5];
    for (std::uint32_t c : {colours[i].first, colours[i].second})
      art += bytes({0, static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255),
                    static_cast<int>(c & 255)});
  }
  return art;
}

// Plain art whose SAUCE record asks for the stretch to 4:3.
std::string stretchedArt() {
  vorlan_test::SauceFixture sauce;
  sauce.flags = 0x08;
  return kPlain + vorlan_test::sauceBlock(sauce);
}

const std::string kFormats = std::string(VORLAN_SOURCE_DIR) + "/tests/data/formats/bs-alove.";

class RenderToolGif : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  }
  vorlan_test::TempDir dir{"gif-tool"};
};

// The recording ends in the picture --out draws, for every form, font,
// palette and aspect: `options` go to both, `pacing` to --gif only.
TEST_F(RenderToolGif, TheLastFrameIsTheOutPicture) {
  struct Case {
    const char* name;
    std::string file;  // a name in the test's folder, or a path
    std::string art;   // its bytes; none: the file is there
    std::string options;
    std::string pacing;
  } cases[] = {
      {"still, blinking", "ART.ANS", kBlinking, "", ""},
      {"still, iCE", "ART.ANS", kBlinking, "--ice", ""},
      {"at a modem's pace", "ART.ANS", kPlain, "", "--bps 2400"},
      {"at a delay level, blinking", "ART.ANS", kBlinking, "", "--delay 3"},
      {"scrolling", "ART.ANS", tallArt(), "", "--bps 9600"},
      {"a taller window", "ART.ANS", tallArt(), "--rows 50", "--bps 14400 --fps 50"},
      {"stretched to 4:3, blinking", "ART.ANS", kBlinking, "--aspect", ""},
      {"stretched, scrolling", "ART.ANS", tallArt(), "--aspect", "--bps 9600"},
      {"stretched as the record asks", "ART.ANS", stretchedArt(), "", "--bps 2400"},
      {"square over the record", "ART.ANS", stretchedArt(), "--square", ""},
      {"8 dots", "ART.ANS", kBlinking, "--dots 8 --aspect", "--bps 2400"},
      {"EGA letters", "ART.ANS", kPlain, "--font 'IBM EGA' --aspect", "--bps 2400"},
      {"24-bit colours", "ART.ANS", kExact, "", ""},
      {"24-bit colours at a modem's pace", "ART.ANS", kExact, "", "--bps 9600"},
      {"XBin palette", "ART.XB", paletteXBin(), "", ""},
      {"XBin palette and 512 glyphs of 8 lines", "ART.XB", paletteXBin(8), "", "--bps 2400"},
      {"TundraDraw colours", "ART.TND",
       tundra({{0x123456, 0xFEDCBA}, {0xFF8000, 0x000001}, {0x00FF00, 0x101010}}), "", ""},
      {"ArtWorx", kFormats + "adf", "", "", ""},
      {"iCE Draw palette and font", "ART.IDF", iceDraw(), "", ""},
      {"TundraDraw", kFormats + "tnd", "", "", ""},
      {"BinaryText at 40 columns", kFormats + "bin", "", "--columns 40", ""},
      {"BinaryText in EGA letters, stretched", kFormats + "bin", "",
       "--font 'IBM EGA 850' --aspect", ""},
      {"XBin palette, 8 dots and stretched", "ART.XB", paletteXBin(), "--dots 8 --aspect", ""},
      {"own font of 8 lines, stretched", "ART.XB", paletteXBin(8), "--aspect", "--bps 2400"},
      {"TundraDraw in 8 dots", kFormats + "tnd", "", "--dots 8", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string art = c.art.empty() ? c.file : dir.write(c.file, c.art).string();
    const std::string gifPath = (dir / "art.gif").string(), pngPath = (dir / "art.png").string();
    int status = -1;
    std::string said = tool(c.options + " " + c.pacing + " --gif " + gifPath + " " + art, status);
    ASSERT_EQ(status, 0) << said;
    // The recording plays in the viewer's window of 25 rows.
    said = tool("--rows 25 " + c.options + " --out " + pngPath + " " + art, status);
    ASSERT_EQ(status, 0) << said;
    const vorlan_test::GifFrames gif = vorlan_test::readGif(gifPath);
    const vorlan_test::PngPixels png = vorlan_test::readPng(pngPath);
    ASSERT_TRUE(gif.read);
    ASSERT_EQ(std::tie(gif.width, gif.height), std::tie(png.width, png.height));
    EXPECT_TRUE(gif.rgb(gif.last) == png.rgb);
  }
}

// The common case keeps a table of 16 colours; a piece of more colours than
// a GIF holds keeps the 256 that cover the most of it, draws the others in
// the nearest of them and says so.
TEST_F(RenderToolGif, ColoursOfTheTable) {
  // 256 greys over two cells each, then 44 colours a step from some of
  // them over one.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> many;
  for (std::uint32_t grey = 0; grey < 256 * 2; ++grey)
    many.push_back({grey / 2 * 0x010101, grey / 2 * 0x010101});
  for (std::uint32_t near = 0; near < 44; ++near)
    many.push_back({near * 0x010101 + 1, near * 0x010101 + 1});
  const struct {
    const char* name;
    std::string file, art;
    std::size_t colours;  // of the table
    bool said;
  } cases[] = {
      {"text", "ART.ANS", kBlinking, 16, false},
      {"a palette", "ART.XB", paletteXBin(), 16, false},
      {"a few exact colours", "ART.TND", tundra({{0xFF8000, 0x000001}, {0x00FF00, 0x101010}}), 4,
       false},
      {"more than a GIF holds", "ART.TND", tundra(many), 256, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string art = dir.write(c.file, c.art).string();
    const std::string gifPath = (dir / "art.gif").string(), pngPath = (dir / "art.png").string();
    int status = -1;
    const std::string said = tool("--gif " + gifPath + " " + art, status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("the nearest") != std::string::npos, c.said) << said;
    tool("--out " + pngPath + " " + art, status);
    const vorlan_test::GifFrames gif = vorlan_test::readGif(gifPath);
    const vorlan_test::PngPixels png = vorlan_test::readPng(pngPath);
    ASSERT_TRUE(gif.read);
    EXPECT_EQ(gif.palette.size(), c.colours);
    // Each pixel is its colour, or one close to it.
    const std::vector<std::uint8_t> rgb = gif.rgb(gif.last);
    ASSERT_EQ(rgb.size(), png.rgb.size());
    int furthest = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i)
      furthest = std::max(furthest, std::abs(rgb[i] - png.rgb[i]));
    EXPECT_LE(furthest, c.said ? 1 : 0);
  }
}

TEST_F(RenderToolGif, DelaysAddUpToThePlayingTime) {
  const std::string art = tallArt();
  const std::string path = dir.write("ART.ANS", art).string();
  const std::string gifPath = (dir / "art.gif").string();
  // At 2400 bps every byte of the piece waits ten bits of the line, its
  // colour codes and line ends too; at delay level 3 each drawn character
  // waits 3 x 25 retrace pulses.
  std::size_t drawn = 0;
  for (int i = 1; i <= 40; ++i) drawn += ("line " + std::to_string(i)).size();
  const double atModem = static_cast<double>(art.size()) * (10'000'000'000 / 2400) / 1e7;
  const double atLevel3 = static_cast<double>(drawn) * 3 * 25 / 31469 * 100;
  const struct {
    std::string options;
    double centis;  // playing time
    int frame;      // a frame's length
  } cases[] = {
      {"--bps 2400 --hold 2", atModem, 10},
      {"--bps 2400 --fps 25 --hold 2", atModem, 4},
      {"--delay 3 --fps 50 --hold 2", atLevel3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    int status = -1;
    const std::string said = tool(c.options + " --gif " + gifPath + " " + path, status);
    ASSERT_EQ(status, 0) << said;
    const vorlan_test::GifFrames gif = vorlan_test::readGif(gifPath);
    ASSERT_TRUE(gif.read);
    EXPECT_TRUE(gif.loops);
    EXPECT_EQ(gif.frames.back().delay, 200);  // the hold
    EXPECT_NEAR(gif.totalDelay() - 200, c.centis, c.frame);
    EXPECT_GT(gif.frames.size(), 10u);
  }
}

TEST_F(RenderToolGif, OnlyABlinkingPieceEndsInATwoFrameLoop) {
  const struct {
    const char* name;
    std::string art;
    std::string options;
    bool blinks;
  } cases[] = {
      {"still, blinking", kBlinking, "", true},
      {"drawn, blinking", kBlinking, "--bps 2400", true},
      {"still, plain", kPlain, "", false},
      {"drawn, plain", kPlain, "--bps 2400", false},
      {"iCE colours do not blink", kBlinking, "--bps 2400 --ice", false},
      {"an XBin blinks in its own font", paletteXBin(8), "", true},
      {"exact colours on bright backgrounds do not blink",
       tundra({{0x000001, 0xFFFF55}, {0x000001, 0xFFFF55}}), "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("ART.ANS", c.art).string();
    const std::string gifPath = (dir / "art.gif").string();
    int status = -1;
    const std::string said = tool(c.options + " --gif " + gifPath + " " + path, status);
    ASSERT_EQ(status, 0) << said;
    const vorlan_test::GifFrames gif = vorlan_test::readGif(gifPath);
    ASSERT_TRUE(gif.read);
    const std::size_t n = gif.frames.size();
    ASSERT_GE(n, 1u);
    const bool endsInLoop = n >= 2 && gif.frames[n - 1].delay == 23 &&
                            gif.frames[n - 2].delay == 23 && gif.last != gif.beforeLast;
    EXPECT_EQ(endsInLoop, c.blinks);
    EXPECT_EQ(gif.loops, c.blinks || !c.options.empty());
    // A plain still is one picture; a blinking one the two halves.
    if (c.options.empty()) {
      EXPECT_EQ(n, c.blinks ? 2u : 1u);
    }
  }
}

TEST_F(RenderToolGif, ALongDrawingIsSpedUpToFitAndSaysSo) {
  // 1200 bytes at 2400 bps: 5 seconds.
  std::string art;
  for (int i = 0; i < 20; ++i) art += std::string(58, 'a' + i) + "\r\n";
  const std::string path = dir.write("ART.ANS", art).string();
  const std::string gifPath = (dir / "art.gif").string();
  int status = -1;
  const std::string said =
      tool("--bps 2400 --max-seconds 1 --hold 1 --gif " + gifPath + " " + path, status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("0:05"), std::string::npos) << said;
  EXPECT_NE(said.find("sped up 5 times"), std::string::npos) << said;
  const vorlan_test::GifFrames gif = vorlan_test::readGif(gifPath);
  ASSERT_TRUE(gif.read);
  EXPECT_NEAR(gif.totalDelay(), 100 + 100, 10);
}

// A recording stops where it reaches its budget (--max-mb, 256 MB unless
// given), as a whole GIF, and says so: a tall window scrolling through a
// long piece would otherwise fill a disk.
TEST_F(RenderToolGif, ARecordingStopsAtItsBudgetAsAWholeGif) {
  std::string art;
  for (int i = 0; i < 3000; ++i) {
    art += "\x1b[" + std::to_string(31 + i % 7) + ";4" + std::to_string(i % 5) + "m";
    for (int c = 0; c < 70; ++c) art += static_cast<char>('!' + (i * 31 + c * c * 7) % 90);
    art += "\r\n";
  }
  const std::string path = dir.write("ART.ANS", art).string();
  const std::string gifPath = (dir / "art.gif").string();
  int status = -1;
  const std::string said =
      tool("--rows 100 --bps 57600 --max-mb 1 --gif " + gifPath + " " + path, status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("ART.ANS: the recording reached 1 MB at "), std::string::npos) << said;
  EXPECT_NE(said.find("and ends there (--max-mb"), std::string::npos) << said;
  const vorlan_test::GifFrames gif = vorlan_test::readGif(gifPath);
  ASSERT_TRUE(gif.read);
  EXPECT_GT(gif.frames.size(), 1u);
  // Past the budget by no more than the frames that crossed it: a 100-row
  // window's whole picture, twice.
  const auto size = std::filesystem::file_size(gifPath);
  EXPECT_GE(size, 1u << 20);
  EXPECT_LE(size, (1u << 20) + 2u * 720 * 1600);
  EXPECT_EQ(tool("--max-mb 0 --gif " + gifPath + " " + path, status).find("--max-mb takes"), 15u);
  EXPECT_EQ(status, 2);
}

// A piece that clears the screen and ends smaller keeps the rows its
// drawing reached.
TEST_F(RenderToolGif, ThePictureHoldsTheRowsTheDrawingReached) {
  const std::string path = dir.write("ART.ANS", tallArt().substr(0, 200) + "\x1b[2Jsmall").string();
  const std::string gifPath = (dir / "art.gif").string();
  int status = -1;
  const std::string said = tool("--bps 9600 --gif " + gifPath + " " + path, status);
  ASSERT_EQ(status, 0) << said;
  const vorlan_test::GifFrames gif = vorlan_test::readGif(gifPath);
  ASSERT_TRUE(gif.read);
  EXPECT_GT(gif.height, 16 * 10);
}

TEST_F(RenderToolGif, FailuresAreSaidAndLeaveNoFile) {
  const std::string art = dir.write("ART.ANS", kPlain).string();
  const std::string missingFolder = (dir / "none" / "art.gif").string();
  const struct {
    std::string args;
    int status;
    std::string said;
  } cases[] = {
      {"--gif " + missingFolder + " " + art, 1, missingFolder + ": No such file or directory"},
      {"--bps 2400 --gif " + missingFolder + " " + art, 1, missingFolder},
      {"--gif " + (dir / "a.gif").string() + " " + (dir / "NONE.ANS").string(), 1, "NONE.ANS"},
      {"--gif " + (dir / "a.gif").string() + " --bps 2400 --delay 3 " + art, 2, "exclude"},
      {"--gif " + (dir / "a.gif").string() + " --bps 100 " + art, 2, "--bps takes"},
      {"--gif " + (dir / "a.gif").string() + " --fps 51 " + art, 2, "--fps takes"},
      {"--gif " + (dir / "a.gif").string() + " --delay 2.5 " + art, 2, "--delay takes"},
      {"--gif " + (dir / "a.gif").string() + " --hold -1 " + art, 2, "--hold takes"},
      {"--fps 20 --out " + (dir / "a.png").string() + " " + art, 2, "go with --gif"},
      {"--gif " + (dir / "a.gif").string() + " --out " + (dir / "a.png").string() + " " + art, 2,
       "--gif"},
      {"--gif", 2, "needs a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    int status = -1;
    const std::string said = tool(c.args, status);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(said.find("vorlan-render: "), std::string::npos) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
  std::filesystem::remove(art);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
