// showGif from mode switch to key: what the screen shows while it waits.
#include <gtest/gtest.h>

#include <functional>

#include "graphics/gif_fixture.h"
#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"
#include "platform/video_bios.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "viewer/graphics/show_gif.h"

namespace vorlan {
namespace {

using vorlan_test::GifRecipe;

// What the monitor showed when the program first asked for a key.
struct Seen {
  int mode = -1;
  std::vector<std::uint8_t> pixels;
  int width = 0;
  std::array<std::uint8_t, 768> dac{};
};

// Looks at the screen each time the program waits for a key, and then does
// what the test says (press a key, hold a mouse button ...).
class WatchingFrontEnd : public platform::FrontEnd {
 public:
  std::function<void(platform::Machine&, int)> onPump = [](platform::Machine& m, int) {
    platform::pushKey(m, {' ', platform::scan::Space});
  };
  int pumps = 0;
  Seen seen;
  bool realTime() const override { return false; }
  void pumpInput(platform::Machine& m) override {
    if (++pumps == 1) {
      seen.mode = m.video.mode;
      seen.pixels = m.video.frameBuffer;
      seen.width = m.video.gfxWidth;
      seen.dac = m.video.dac;
    }
    onPump(m, pumps);
  }
  void waitForInput(platform::Machine& m, std::int64_t) override {
    platform::advanceVirtualClock(m, 1'000'000);
  }
};

struct Shown {
  std::unique_ptr<platform::Machine> machine;
  WatchingFrontEnd frontEnd;
  int pixel(int x, int y) const {
    return frontEnd.seen.pixels[static_cast<std::size_t>(y) * frontEnd.seen.width + x];
  }
};

// Shows a picture file in a fresh machine; the front end answers with a key.
std::unique_ptr<Shown> show(const std::vector<std::uint8_t>& gif, int choice,
                            platform::MachineConfig config = {},
                            std::function<void(platform::Machine&, int)> onPump = nullptr) {
  auto shown = std::make_unique<Shown>();
  shown->machine = vorlan_test::makeMachine(config);
  if (onPump) shown->frontEnd.onPump = onPump;
  shown->machine->frontEnd = &shown->frontEnd;
  vorlan_test::TempDir dir("showgif");
  std::string path = vorlan_test::writeFile(dir.str(), "PIC.GIF", gif);
  SvgaKit kit;
  showGif(*shown->machine, kit, path, choice);
  return shown;
}

TEST(ShowGif, PaletteIsScaledOnlyWhenItHoldsEightBitValues) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> dac;  // the first DAC entries while shown
  } cases[] = {
      {"largest value 63: unchanged",
       {63, 0, 10, 20, 63, 1, 5, 6, 7, 8, 9, 63},
       {63, 0, 10, 20, 63, 1, 5, 6, 7, 8, 9, 63}},
      {"a single 64 in the last colour divides all",
       {63, 0, 10, 20, 63, 1, 5, 6, 7, 8, 9, 64},
       {15, 0, 2, 5, 15, 0, 1, 1, 1, 2, 2, 16}},
      {"a two-colour picture scales its six bytes",
       {200, 100, 40, 8, 252, 0},
       {50, 25, 10, 2, 63, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GifRecipe recipe;
    recipe.width = 6;
    recipe.height = 3;
    recipe.globalColours = c.colours;
    auto shown = show(vorlan_test::makeGif(recipe), 1);
    const Seen& seen = shown->frontEnd.seen;
    EXPECT_EQ(seen.mode, 0x13);
    EXPECT_TRUE(std::equal(c.dac.begin(), c.dac.end(), seen.dac.begin()));
    auto pixels = vorlan_test::gifPixels(recipe);
    EXPECT_EQ(shown->pixel(5, 2), pixels[2 * 6 + 5]);
    EXPECT_EQ(shown->machine->video.mode, 3);  // the text mode is back afterwards
  }
}

TEST(ShowGif, ChoiceFiveOnAOneMegabyteCardShowsASmallPictureTopLeft) {
  GifRecipe recipe;
  recipe.width = 320;
  recipe.height = 200;
  recipe.globalColours = vorlan_test::rampColours(16, 15);
  platform::MachineConfig config;
  config.videoMemoryKb = 1024;
  auto shown = show(vorlan_test::makeGif(recipe), 5, config);
  const Seen& seen = shown->frontEnd.seen;
  EXPECT_EQ(seen.mode, 0x105);
  EXPECT_EQ(seen.width, 1024);
  auto pixels = vorlan_test::gifPixels(recipe);
  EXPECT_EQ(shown->pixel(0, 0), pixels[0]);
  EXPECT_EQ(shown->pixel(319, 199), pixels[199 * 320 + 319]);
  EXPECT_EQ(shown->pixel(320, 0), 0);
  EXPECT_EQ(shown->pixel(0, 200), 0);
  EXPECT_TRUE(shown->machine->speaker.played.empty());
}

TEST(ShowGif, CardBelowHalfAMegabyteStillShowsTheModesItOffers) {
  GifRecipe recipe;
  recipe.globalColours = vorlan_test::rampColours(4, 40);
  platform::MachineConfig config;
  config.videoMemoryKb = 256;
  auto shown = show(vorlan_test::makeGif(recipe), 2, config);
  EXPECT_EQ(shown->frontEnd.seen.mode, 0x100);
  EXPECT_EQ(shown->pixel(1, 0), vorlan_test::gifPixels(recipe)[1]);
}

TEST(ShowGif, DrawingFailureSoundsALowToneAndKeepsThePartialPicture) {
  GifRecipe recipe;
  recipe.width = 64;
  recipe.height = 64;
  recipe.globalColours = vorlan_test::rampColours(256, 1);
  recipe.pixels.resize(64 * 64);
  for (std::size_t i = 0; i < recipe.pixels.size(); ++i)
    recipe.pixels[i] = static_cast<std::uint8_t>(1 + (i * 7919 >> 3) % 255);
  auto bytes = vorlan_test::makeGif(recipe);
  bytes.resize(bytes.size() / 2);
  auto shown = show(bytes, 1);
  const auto& tones = shown->machine->speaker.played;
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].frequency, 100.0);
  EXPECT_NEAR(tones[0].seconds, 5 / platform::kTicksPerSecond, 1e-9);
  EXPECT_EQ(shown->pixel(0, 0), recipe.pixels[0]);
  EXPECT_EQ(shown->pixel(10, 63), 0);
}

TEST(ShowGif, UnreadablePictureLeavesABlackScreenUntilAKey) {
  std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'G', 'I', 'F'};
  auto shown = show(text, 3);
  const Seen& seen = shown->frontEnd.seen;
  EXPECT_EQ(seen.mode, 0x101);
  EXPECT_TRUE(std::all_of(seen.pixels.begin(), seen.pixels.end(), [](auto p) { return p == 0; }));
  EXPECT_EQ(seen.dac[0] + seen.dac[1] + seen.dac[2], 0);
  EXPECT_TRUE(shown->machine->speaker.played.empty());
  EXPECT_EQ(shown->frontEnd.pumps, 1);
}

TEST(ShowGif, MouseButtonDoesNotEndTheDisplayButAKeyDoes) {
  GifRecipe recipe;
  recipe.globalColours = vorlan_test::rampColours(4, 40);
  auto shown = show(vorlan_test::makeGif(recipe), 1, {}, [](platform::Machine& m, int pump) {
    m.mouse.buttons = 1;  // held down from the first look on
    if (pump == 3) platform::pushKey(m, {'x', 45});
  });
  EXPECT_EQ(shown->frontEnd.pumps, 3);
  EXPECT_TRUE(platform::keyboardEmpty(*shown->machine));  // the key was taken
}

TEST(ShowGif, KeyTypedDuringDrawingEndsTheDisplayAtOnce) {
  GifRecipe recipe;
  recipe.globalColours = vorlan_test::rampColours(4, 40);
  auto m = vorlan_test::makeMachine();
  WatchingFrontEnd frontEnd;
  m->frontEnd = &frontEnd;
  vorlan_test::TempDir dir("showgif-key");
  std::string path = vorlan_test::writeFile(dir.str(), "K.GIF", vorlan_test::makeGif(recipe));
  platform::pushKey(*m, {'a', 30});
  SvgaKit kit;
  showGif(*m, kit, path, 1);
  EXPECT_EQ(frontEnd.pumps, 0);
  EXPECT_TRUE(platform::keyboardEmpty(*m));
  EXPECT_EQ(m->video.mode, 3);
}

TEST(ShowGif, KeyOrSignalDuringALongDecodingEndsItAtOnce) {
  // 65535x65535 interlaced takes seconds to decode to its last visible row;
  // it looks for input once a megapixel, a millisecond of the virtual clock.
  vorlan_test::TempDir dir("showgif-huge");
  std::string path =
      vorlan_test::writeFile(dir.str(), "HUGE.GIF", vorlan_test::makeFlatGif(65535, 65535, true));
  for (bool signal : {false, true}) {
    SCOPED_TRACE(signal ? "a signal" : "a key");
    auto m = vorlan_test::makeMachine();
    WatchingFrontEnd frontEnd;
    frontEnd.onPump = [signal](platform::Machine& m, int pump) {
      if (pump < 3) return;
      if (signal) throw platform::ProgramEnd{143, true};
      platform::pushKey(m, {27, platform::scan::Esc});
    };
    m->frontEnd = &frontEnd;
    SvgaKit kit;
    if (signal) {
      EXPECT_THROW(showGif(*m, kit, path, 3), platform::ProgramEnd);
    } else {
      showGif(*m, kit, path, 3);
      EXPECT_TRUE(platform::keyboardEmpty(*m));  // the key ended the display
      EXPECT_TRUE(m->speaker.played.empty());
      EXPECT_EQ(m->video.mode, 3);
    }
    EXPECT_EQ(frontEnd.pumps, 3);
    EXPECT_LT(platform::machineSeconds(*m), 0.01);
    EXPECT_EQ(frontEnd.seen.mode, 0x101);  // the picture was on show meanwhile
  }
}

TEST(ShowGif, WithoutAChipsetNothingIsShownAndNoKeyIsTaken) {
  platform::MachineConfig config;
  config.chipset = 0;
  auto m = vorlan_test::makeMachine(config);
  platform::pushKey(*m, {'a', 30});
  SvgaKit kit;
  showGif(*m, kit, "ANY.GIF", 1);
  EXPECT_FALSE(platform::keyboardEmpty(*m));
  EXPECT_EQ(m->video.mode, 3);
}

}  // namespace
}  // namespace vorlan
