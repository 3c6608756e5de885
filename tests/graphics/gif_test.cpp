// Reading and drawing GIF pictures through the kit, and showGif as a whole.
#include <gtest/gtest.h>

#include "graphics/gif_fixture.h"
#include "platform/clock.h"
#include "platform/video_bios.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "viewer/graphics/svga_kit.h"

namespace vorlan {
namespace {

using vorlan_test::GifRecipe;
using vorlan_test::makeGif;

// The pixels of the top-left width x height corner of the frame buffer.
std::vector<std::uint8_t> corner(const platform::Machine& m, int width, int height) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(platform::getPixel(m, x, y));
  return out;
}

struct DecodeCase {
  const char* name;
  GifRecipe recipe;
};

TEST(GifDecoding, EveryKindGiflibReadsIsDrawnPixelForPixel) {
  GifRecipe base;
  base.width = 13;
  base.height = 11;  // not a multiple of 8: the interlace passes end unevenly
  base.globalColours = vorlan_test::rampColours(16, 5);
  std::vector<DecodeCase> cases;
  cases.push_back({"GIF87a", base});
  GifRecipe v89 = base;
  v89.gif89 = true;
  v89.comment = true;
  v89.graphicControl = true;
  cases.push_back({"GIF89a with extension blocks", v89});
  GifRecipe interlaced = base;
  interlaced.interlace = true;
  cases.push_back({"interlaced", interlaced});
  GifRecipe local = base;
  local.globalColours.clear();
  local.localColours = vorlan_test::rampColours(8, 9);
  cases.push_back({"local colour table only", local});
  GifRecipe animation = v89;
  animation.secondImage = true;
  cases.push_back({"first image of an animation", animation});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = makeGif(c.recipe);
    auto m = vorlan_test::makeMachine();
    SvgaKit kit;
    ASSERT_EQ(svgaSetMode320x200(*m, kit), 1);
    int w = 0, h = 0, colours = 0;
    GifPalette palette{};
    ASSERT_EQ(svgaGifInfoBytes(bytes, w, h, colours, palette), kGifOk);
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 11);
    const auto& table =
        c.recipe.localColours.empty() ? c.recipe.globalColours : c.recipe.localColours;
    EXPECT_EQ(colours, static_cast<int>(table.size() / 3));
    EXPECT_TRUE(std::equal(table.begin(), table.end(), palette.begin()));
    ASSERT_EQ(svgaDrawGifBytes(*m, kit, kDrawSet, 0, 0, bytes), kGifOk);
    EXPECT_EQ(corner(*m, 13, 11), vorlan_test::gifPixels(c.recipe));
    EXPECT_EQ(platform::getPixel(*m, 13, 0), 0);  // nothing drawn beside it
  }
}

TEST(GifDecoding, StatusesTellMissingFromForeignFromDamaged) {
  vorlan_test::TempDir temp("gif-status");
  const std::string dir = temp.str();
  GifRecipe recipe;
  recipe.width = 40;
  recipe.height = 30;
  recipe.globalColours = vorlan_test::rampColours(4, 20);
  auto good = makeGif(recipe);
  std::vector<std::uint8_t> text = {'H', 'e', 'l', 'l', 'o', '\r', '\n'};
  std::vector<std::uint8_t> inHeader(good.begin(), good.begin() + 9);
  std::vector<std::uint8_t> noImage(good.begin(), good.begin() + 13 + 12);
  noImage.push_back(';');
  struct Case {
    const char* name;
    std::string path;
    int status;
  } cases[] = {
      {"missing", dir + "/NOPE.GIF", kGifCannotOpen},
      {"a folder", dir, kGifCannotOpen},
      {"text", vorlan_test::writeFile(dir, "A.GIF", text), kGifNotGif},
      {"empty", vorlan_test::writeFile(dir, "B.GIF", {}), kGifNotGif},
      {"cut in the header", vorlan_test::writeFile(dir, "C.GIF", inHeader), kGifBadFile},
      {"no image at all", vorlan_test::writeFile(dir, "D.GIF", noImage), kGifBadFile},
      {"whole", vorlan_test::writeFile(dir, "E.GIF", good), kGifOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int w = 0, h = 0, n = 0;
    GifPalette palette{};
    auto m = vorlan_test::makeMachine();
    EXPECT_EQ(svgaGifInfo(m->disk, c.path, w, h, n, palette), c.status);
    SvgaKit kit;
    svgaSetMode320x200(*m, kit);
    EXPECT_EQ(svgaDrawGif(*m, kit, kDrawSet, 0, 0, c.path), c.status);
    EXPECT_EQ(svgaDrawGif(*m, kit, kDrawNothing, 0, 0, c.path), kGifOk);
  }
}

TEST(GifDecoding, PictureCutInItsDataKeepsWhatWasDecoded) {
  GifRecipe recipe;
  recipe.width = 64;
  recipe.height = 64;
  recipe.globalColours = vorlan_test::rampColours(256, 1);
  recipe.pixels.resize(64 * 64);
  for (std::size_t i = 0; i < recipe.pixels.size(); ++i)
    recipe.pixels[i] = static_cast<std::uint8_t>((i * 7919) >> 3);  // little to compress
  auto bytes = makeGif(recipe);
  bytes.resize(bytes.size() / 2);

  auto m = vorlan_test::makeMachine();
  SvgaKit kit;
  svgaSetMode320x200(*m, kit);
  int w = 0, h = 0, n = 0;
  GifPalette palette{};
  EXPECT_EQ(svgaGifInfoBytes(bytes, w, h, n, palette), kGifOk);  // the header is whole
  EXPECT_EQ(svgaDrawGifBytes(*m, kit, kDrawSet, 0, 0, bytes), kGifBadFile);
  EXPECT_EQ(corner(*m, 64, 1),
            std::vector<std::uint8_t>(recipe.pixels.begin(), recipe.pixels.begin() + 64));
  EXPECT_EQ(platform::getPixel(*m, 5, 63), 0);
}

TEST(GifDecoding, ImagesReachingPastTheScreenAreCutAtItsEdges) {
  // An absurd logical screen with the image far right and low: only what
  // falls inside 320x200 is drawn, and nothing outside the buffer is touched.
  GifRecipe recipe;
  recipe.screenWidth = 65535;
  recipe.screenHeight = 65535;
  recipe.left = 300;
  recipe.top = 190;
  recipe.width = 40;
  recipe.height = 30;
  recipe.globalColours = vorlan_test::rampColours(16, 4);
  auto bytes = makeGif(recipe);
  auto m = vorlan_test::makeMachine();
  SvgaKit kit;
  svgaSetMode320x200(*m, kit);
  ASSERT_EQ(svgaDrawGifBytes(*m, kit, kDrawSet, 0, 0, bytes), kGifOk);
  auto pixels = vorlan_test::gifPixels(recipe);
  EXPECT_EQ(platform::getPixel(*m, 300, 190), pixels[0]);
  EXPECT_EQ(platform::getPixel(*m, 319, 199), pixels[9 * 40 + 19]);
  EXPECT_EQ(m->video.frameBuffer.size(), 320u * 200u);
}

TEST(GifDecoding, LargePicturesStopOnceNothingMoreCanBeSeenOrTheWaitWouldBeLong) {
  // Valid data to the last pixel, all of colour 1. The virtual clock moves a
  // millisecond each time decoding looks for a key, once a megapixel.
  struct Case {
    const char* name;
    int width, height;
    bool interlace;
    int x;
    int status;
    std::vector<std::pair<int, int>> drawn, untouched;  // pixels at 640x480
    double mostSeconds;
  } cases[] = {
      {"interlaced 2000x2000: every visible row",
       2000,
       2000,
       true,
       0,
       kGifOk,
       {{639, 0}, {639, 4}, {639, 2}, {639, 479}},
       {},
       0.005},
      {"65535x65535 in rows: stops below the screen",
       65535,
       65535,
       false,
       0,
       kGifOk,
       {{0, 0}, {639, 479}},
       {},
       0.035},
      {"65535x65535 interlaced: only the first pass in time",
       65535,
       65535,
       true,
       0,
       kGifUnfinished,
       {{0, 0}, {639, 8}, {639, 472}},
       {{0, 4}, {0, 2}, {0, 1}, {639, 479}},
       0.065},
      {"65535x65535 interlaced right of the screen: nothing to decode",
       65535,
       65535,
       true,
       640,
       kGifOk,
       {},
       {{639, 0}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = vorlan_test::makeFlatGif(c.width, c.height, c.interlace);
    auto m = vorlan_test::makeMachine();
    SvgaKit kit;
    svgaSetMode640x480(*m, kit);
    EXPECT_EQ(svgaDrawGifBytes(*m, kit, kDrawSet, c.x, 0, bytes), c.status);
    for (auto [x, y] : c.drawn) EXPECT_EQ(platform::getPixel(*m, x, y), 1) << x << "," << y;
    for (auto [x, y] : c.untouched) EXPECT_EQ(platform::getPixel(*m, x, y), 0) << x << "," << y;
    EXPECT_LE(platform::machineSeconds(*m), c.mostSeconds);
  }
}

TEST(SvgaKit, LinesAreClippedAndCombinedByOperation) {
  auto m = vorlan_test::makeMachine();
  SvgaKit kit;
  svgaSetMode320x200(*m, kit);
  svgaDrawLine(*m, kit, kDrawSet, 0x0C, -50, 10, 400, 10);
  EXPECT_EQ(platform::getPixel(*m, 0, 10), 0x0C);
  EXPECT_EQ(platform::getPixel(*m, 319, 10), 0x0C);
  svgaDrawLine(*m, kit, kDrawXor, 0x0A, 5, 10, 5, 10);
  EXPECT_EQ(platform::getPixel(*m, 5, 10), 0x06);
  svgaDrawLine(*m, kit, kDrawOr, 0x01, 5, 10, 5, 10);
  EXPECT_EQ(platform::getPixel(*m, 5, 10), 0x07);
  svgaDrawLine(*m, kit, 9, 0x05, 5, 10, 5, 10);  // any other operation ANDs
  EXPECT_EQ(platform::getPixel(*m, 5, 10), 0x05);
  svgaDrawLine(*m, kit, kDrawNothing, 0xFF, 5, 10, 5, 10);
  EXPECT_EQ(platform::getPixel(*m, 5, 10), 0x05);
  // A diagonal reaches both ends.
  svgaDrawLine(*m, kit, kDrawSet, 9, 10, 20, 40, 35);
  EXPECT_EQ(platform::getPixel(*m, 10, 20), 9);
  EXPECT_EQ(platform::getPixel(*m, 40, 35), 9);
  // After a BIOS mode set the window is empty: nothing is drawn at all.
  svgaSetBiosMode(*m, kit, 0x13);
  svgaDrawLine(*m, kit, kDrawSet, 9, 0, 0, 319, 0);
  EXPECT_EQ(platform::getPixel(*m, 100, 0), 0);
}

TEST(SvgaKit, PaletteRangeIsChecked) {
  auto m = vorlan_test::makeMachine();
  GifPalette p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i % 64);
  EXPECT_EQ(svgaSetPalette(*m, p, 2, 3), 1);
  EXPECT_EQ(m->video.dac[6], p[6]);
  EXPECT_EQ(m->video.dac[11], p[11]);
  EXPECT_EQ(svgaSetPalette(*m, p, -1, 3), 0);
  EXPECT_EQ(svgaSetPalette(*m, p, 0, 256), 0);
  EXPECT_EQ(svgaSetPalette(*m, p, 5, 4), 0);
  EXPECT_EQ(svgaSetPalette(*m, std::span<const std::uint8_t>(p.data(), 30), 0, 255), 0);
}

}  // namespace
}  // namespace vorlan
