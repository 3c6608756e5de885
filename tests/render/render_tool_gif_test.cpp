// vorlan-render --gif, run as a person runs it, its GIFs read back with giflib.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/gif_frames.h"
#include "support/png_pixels.h"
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

class RenderToolGif : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kTool)) << "vorlan-render is missing: " << kTool;
  }
  vorlan_test::TempDir dir{"gif-tool"};
};

TEST_F(RenderToolGif, TheLastFrameIsTheOutPicture) {
  struct Case {
    const char* name;
    std::string art;
    std::string options;
  } cases[] = {
      {"still, blinking", kBlinking, ""},
      {"still, iCE", kBlinking, "--ice"},
      {"at a modem's pace", kPlain, "--bps 2400"},
      {"at a delay level, blinking", kBlinking, "--delay 3"},
      {"scrolling", tallArt(), "--bps 9600"},
      {"a taller window", tallArt(), "--rows 50 --bps 14400 --fps 50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string art = dir.write("ART.ANS", c.art).string();
    const std::string gifPath = (dir / "art.gif").string(), pngPath = (dir / "art.png").string();
    int status = -1;
    std::string said = tool(c.options + " --gif " + gifPath + " " + art, status);
    ASSERT_EQ(status, 0) << said;
    std::string drawOptions = c.options.find("--rows") == 0 ? "--rows 50 " : "";
    if (c.options == "--ice") drawOptions = "--ice ";
    said = tool(drawOptions + "--out " + pngPath + " " + art, status);
    ASSERT_EQ(status, 0) << said;
    const vorlan_test::GifFrames gif = vorlan_test::readGif(gifPath);
    const vorlan_test::PngPixels png = vorlan_test::readPng(pngPath);
    ASSERT_TRUE(gif.read);
    ASSERT_EQ(std::tie(gif.width, gif.height), std::tie(png.width, png.height));
    EXPECT_TRUE(gif.rgb(gif.last) == png.rgb);
  }
}

TEST_F(RenderToolGif, DelaysAddUpToThePlayingTime) {
  const std::string art = tallArt();
  const std::string path = dir.write("ART.ANS", art).string();
  const std::string gifPath = (dir / "art.gif").string();
  // Each drawn character waits: at 2400 bps for ten bits of the line, at
  // delay level 3 for 3 x 25 retrace pulses.
  std::size_t drawn = 0;
  for (int i = 1; i <= 40; ++i) drawn += ("line " + std::to_string(i)).size();
  const double atModem = static_cast<double>(drawn) * (10'000'000'000 / 2400) / 1e7;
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
  // 1200 characters at 2400 bps: 5 seconds.
  std::string art;
  for (int i = 0; i < 20; ++i) art += std::string(60, 'a' + i) + "\r\n";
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
