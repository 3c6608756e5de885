// Text screens over time written as an animated GIF, read back with giflib.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/builtin_font.h"
#include "platform/display/gif_recorder.h"
#include "platform/display/raster.h"
#include "support/gif_frames.h"
#include "support/temp_dir.h"

namespace {

using platform::GifRecorder;

// A screen of `rows` rows of grey blanks in the built-in font.
platform::Frame blankScreen(int rows) {
  platform::Frame f;
  f.rows = rows;
  const auto& font = platform::builtinFont8x16();
  std::copy(font.begin(), font.end(), f.font.begin());
  f.cells.resize(static_cast<std::size_t>(f.cols) * rows * 2);
  for (std::size_t i = 0; i < f.cells.size(); i += 2) {
    f.cells[i] = ' ';
    f.cells[i + 1] = 0x07;
  }
  return f;
}

void put(platform::Frame& f, int row, int col, const std::string& text, std::uint8_t attr) {
  for (char ch : text) {
    const std::size_t i = (static_cast<std::size_t>(row) * f.cols + col++) * 2;
    f.cells[i] = static_cast<std::uint8_t>(ch);
    f.cells[i + 1] = attr;
  }
}

// The colours of the first `rows` rows as a picture of the frame draws them.
std::vector<std::uint8_t> colours(const platform::Frame& f, int rows, bool blinkOn = true) {
  const std::size_t rowPixels = static_cast<std::size_t>(f.cols) * 9 * 16;
  std::vector<std::uint8_t> out(rowPixels * static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) platform::textRowColours(f, r, blinkOn, &out[r * rowPixels]);
  return out;
}

TEST(GifRecorder, WritesTheChangedCellsWithHowLongTheyStay) {
  vorlan_test::TempDir dir("gif");
  const std::string path = (dir / "play.gif").string();
  platform::Frame screen = blankScreen(5);
  GifRecorder recorder;
  ASSERT_EQ(recorder.open(path, screen, 4, true), "");  // the fifth row is cut off
  ASSERT_EQ(recorder.show(screen, 0), "");
  ASSERT_EQ(recorder.show(screen, 10), "");  // nothing changed: nothing written
  put(screen, 1, 5, "AB", 0x1E);
  put(screen, 2, 9, "C", 0x4F);
  ASSERT_EQ(recorder.show(screen, 20), "");
  put(screen, 3, 70, "D", 0x07);
  put(screen, 4, 0, "below", 0x07);
  ASSERT_EQ(recorder.show(screen, 50), "");
  put(screen, 4, 0, "still below", 0x07);  // changes only below the picture
  ASSERT_EQ(recorder.finish(screen, 60, 300, true), "");

  const vorlan_test::GifFrames gif = vorlan_test::readGif(path);
  ASSERT_TRUE(gif.read);
  EXPECT_EQ(gif.width, 720);
  EXPECT_EQ(gif.height, 64);
  EXPECT_TRUE(gif.loops);
  ASSERT_EQ(gif.frames.size(), 3u);
  struct Expected {
    int x, y, width, height, delay;
  } expected[] = {{0, 0, 720, 64, 20}, {45, 16, 45, 32, 30}, {630, 48, 9, 16, 310}};
  for (std::size_t i = 0; i < 3; ++i) {
    const vorlan_test::GifFrame& f = gif.frames[i];
    EXPECT_EQ(f.x, expected[i].x) << i;
    EXPECT_EQ(f.y, expected[i].y) << i;
    EXPECT_EQ(f.width, expected[i].width) << i;
    EXPECT_EQ(f.height, expected[i].height) << i;
    EXPECT_EQ(f.delay, expected[i].delay) << i;
  }
  EXPECT_EQ(gif.totalDelay(), 60 + 300);
  EXPECT_EQ(gif.last, colours(screen, 4));
}

// A cell drawn again in the same character and attribute but another exact
// colour has changed: the picture must follow it, to the last frame.
TEST(GifRecorder, AChangeOfExactColourAloneIsAChange) {
  vorlan_test::TempDir dir("gif");
  const std::string path = (dir / "exact.gif").string();
  platform::Frame screen = blankScreen(2);
  screen.exact.resize(static_cast<std::size_t>(screen.cols) * 2);
  put(screen, 0, 0, "\xdb", 0x02);
  screen.exact[0].fg = platform::exactColour(0x00C800);
  platform::Frame last = screen;
  last.exact[0].fg = platform::exactColour(0x00A028);
  GifRecorder recorder;
  ASSERT_EQ(recorder.open(path, last, 2, true), "");
  ASSERT_EQ(recorder.show(screen, 0), "");
  ASSERT_EQ(recorder.finish(last, 40, 100, true), "");

  const vorlan_test::GifFrames gif = vorlan_test::readGif(path);
  ASSERT_TRUE(gif.read);
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[1].width, 9);
  EXPECT_EQ(gif.frames[1].height, 16);
  EXPECT_EQ(gif.totalDelay(), 40 + 100);
}

TEST(GifRecorder, BlinkingEndsInTheTwoHalvesOfTheBlink) {
  struct Case {
    const char* name;
    bool animated;
    bool blinkEnabled;        // false: bit 7 is a bright background
    const char* text;         // drawn in a blinking attribute
    std::size_t blinkFrames;  // frames of the blink at the end
  } cases[] = {
      {"a still piece is the two halves, for ever", false, true, "Hi", 2},
      {"a drawing's hold ends in one pair of them", true, true, "Hi", 2},
      {"bright backgrounds do not blink", true, false, "Hi", 0},
      {"blank blinking cells show no blink", false, true, "  ", 0},
  };
  vorlan_test::TempDir dir("gif-blink");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / "blink.gif").string();
    platform::Frame screen = blankScreen(3);
    screen.blink = c.blinkEnabled;
    GifRecorder recorder;
    ASSERT_EQ(recorder.open(path, screen, 3, true), "");
    std::int64_t end = 0;
    if (c.animated) {
      ASSERT_EQ(recorder.show(screen, 0), "");
      put(screen, 0, 0, "drawn", 0x0E);
      end = 40;
    }
    put(screen, 1, 10, c.text, 0x9C);
    ASSERT_EQ(recorder.finish(screen, end, 300, true), "");

    const vorlan_test::GifFrames gif = vorlan_test::readGif(path);
    ASSERT_TRUE(gif.read);
    // A drawing keeps its frames before the blink; a still piece is the blink.
    ASSERT_EQ(gif.frames.size() > c.blinkFrames, c.animated || c.blinkFrames == 0);
    ASSERT_GE(gif.frames.size(), c.blinkFrames);
    EXPECT_EQ(gif.last, colours(screen, 3)) << "the last frame is the visible half";
    const std::size_t n = gif.frames.size();
    if (c.blinkFrames == 0) {
      EXPECT_EQ(gif.frames.back().delay, 300);
      continue;
    }
    for (std::size_t i = n - c.blinkFrames; i < n; ++i) EXPECT_EQ(gif.frames[i].delay, 23) << i;
    EXPECT_EQ(gif.beforeLast, colours(screen, 3, false)) << "then the hidden half";
    // The halves differ in the blinking cells only.
    const vorlan_test::GifFrame& last = gif.frames.back();
    EXPECT_EQ(last.y, 16);
    EXPECT_EQ(last.height, 16);
    if (c.animated) {
      // The finished screen stays for the rest of the hold.
      EXPECT_EQ(gif.frames[n - 3].delay, 300 - 2 * 23);
      EXPECT_EQ(gif.totalDelay(), 40 + 300);
    }
  }
}

TEST(GifRecorder, StaysLongerThanAGifFrameHoldsAreSplit) {
  vorlan_test::TempDir dir("gif-long");
  const std::string path = (dir / "long.gif").string();
  platform::Frame screen = blankScreen(2);
  put(screen, 1, 79, "Z", 0x1F);
  GifRecorder recorder;
  ASSERT_EQ(recorder.open(path, screen, 2, true), "");
  ASSERT_EQ(recorder.finish(screen, 0, 70000, false), "");
  const vorlan_test::GifFrames gif = vorlan_test::readGif(path);
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay, 65535);
  EXPECT_EQ(gif.totalDelay(), 70000);
  EXPECT_EQ(gif.last, colours(screen, 2));
}

// A picture taller than the rows shows each line of them once or more, as a
// monitor stretched them; a change is still written only where it shows.
TEST(GifRecorder, StretchedLinesFollowEveryChange) {
  vorlan_test::TempDir dir("gif-stretch");
  const std::string path = (dir / "tall.gif").string();
  platform::Frame screen = blankScreen(3);
  constexpr int kLines = 65;  // 48 lines of letters, stretched
  GifRecorder recorder;
  ASSERT_EQ(recorder.open(path, screen, 3, false, platform::textLook(screen), kLines), "");
  ASSERT_EQ(recorder.show(screen, 0), "");
  put(screen, 1, 3, "\xDB\xDB", 0x1E);
  ASSERT_EQ(recorder.show(screen, 10), "");
  put(screen, 2, 70, "\xB1", 0x4F);
  put(screen, 0, 0, "A", 0x0A);
  ASSERT_EQ(recorder.finish(screen, 20, 100, false), "");

  const vorlan_test::GifFrames gif = vorlan_test::readGif(path);
  ASSERT_TRUE(gif.read);
  ASSERT_EQ(gif.height, kLines);
  ASSERT_EQ(gif.frames.size(), 3u);
  // Row 1 (lines 16-31) covers picture lines 22 to 43.
  EXPECT_EQ(gif.frames[1].y, 22);
  EXPECT_EQ(gif.frames[1].height, 22);
  const std::vector<std::uint8_t> drawn = colours(screen, 3);
  std::vector<std::uint8_t> stretched;
  for (int y = 0; y < kLines; ++y) {
    const auto from = drawn.begin() + y * 48 / kLines * 720;
    stretched.insert(stretched.end(), from, from + 720);
  }
  EXPECT_EQ(gif.last, stretched);
}

TEST(GifRecorder, AFailedOrUnfinishedFileLeavesNothingBehind) {
  vorlan_test::TempDir dir("gif-fail");
  platform::Frame screen = blankScreen(1);
  {
    GifRecorder recorder;
    const std::string missing = (dir / "no such folder" / "x.gif").string();
    const std::string problem = recorder.open(missing, screen, 1, false);
    EXPECT_NE(problem.find(missing), std::string::npos) << problem;
  }
  {
    GifRecorder recorder;
    ASSERT_EQ(recorder.open((dir / "x.gif").string(), screen, 1, true), "");
    ASSERT_EQ(recorder.show(screen, 0), "");
  }  // never finished
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(GifRecorder, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  vorlan_test::TempDir dir("gif-link");
  const auto target = dir.write("elsewhere.txt", "keep me");
  std::filesystem::create_symlink(target, dir / "x.gif");
  platform::Frame screen = blankScreen(1);
  GifRecorder recorder;
  ASSERT_EQ(recorder.open((dir / "x.gif").string(), screen, 1, false), "");
  ASSERT_EQ(recorder.finish(screen, 0, 0, true), "");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "x.gif"));
  EXPECT_TRUE(vorlan_test::readGif((dir / "x.gif").string()).read);
  EXPECT_EQ(std::filesystem::file_size(target), 7u);
}

}  // namespace
