// The window front end driven through SDL's offscreen video driver: what the
// window shows against the rasterised frame, what is uploaded when, and how
// host events reach the machine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/display/raster.h"
#include "platform/display/window/sdl_window.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video_bios.h"
#include "support/test_machine.h"

namespace platform {
namespace {

// A font in which every glyph looks different, so a wrong glyph, row or
// font shows.
std::vector<std::uint8_t> patternFont() {
  std::vector<std::uint8_t> font(4096);
  for (int i = 0; i < 4096; ++i) font[i] = static_cast<std::uint8_t>((i / 16) * 37 + (i % 16) * 11);
  return font;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    machine = vorlan_test::makeMachine();
    WindowSettings settings;
    settings.width = 960;
    settings.height = 720;
    settings.hidden = true;
    settings.clock = [this] { return clockNanos; };
    std::string error;
    window = WindowFrontEnd::open(settings, error);
    ASSERT_TRUE(window) << error;
    machine->frontEnd = window.get();
    auto font = patternFont();
    loadUserFont(*machine, font);
  }
  void TearDown() override {
    if (machine) machine->frontEnd = nullptr;
  }

  // Moves the fake host clock on by a frame, so the next present may go out.
  void nextFrame() { clockNanos += 20'000'000; }
  void presentNow() {
    nextFrame();
    window->present(*machine);
  }

  void fillScreen() {
    for (int i = 0; i < 80 * 25; ++i) {
      pokeText(*machine, 0xB800, i * 2, static_cast<std::uint8_t>(i * 7));
      pokeText(*machine, 0xB800, i * 2 + 1, static_cast<std::uint8_t>((i * 13) & 0x7F));
    }
  }

  // Every window pixel must show the rasterised frame's pixel at the place
  // it scales from (give or take one source pixel for rounding).
  // Outside the 4:3 picture the window is black.
  void expectWindowShows(const RgbImage& expected, int width = 960, int height = 720) {
    RgbImage shot = window->readBack();
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    Rect to = fitFourByThree(width, height);
    int bad = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const std::uint8_t* got = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
        if (x < to.x || y < to.y || x >= to.x + to.w || y >= to.y + to.h) {
          if (got[0] || got[1] || got[2]) ++bad;
          continue;
        }
        int sx = (x - to.x) * expected.width / to.w, sy = (y - to.y) * expected.height / to.h;
        bool match = false;
        for (int dy = -1; dy <= 1 && !match; ++dy)
          for (int dx = -1; dx <= 1 && !match; ++dx) {
            int ex = std::clamp(sx + dx, 0, expected.width - 1);
            int ey = std::clamp(sy + dy, 0, expected.height - 1);
            const std::uint8_t* want =
                &expected.rgb[(static_cast<std::size_t>(ey) * expected.width + ex) * 3];
            match = got[0] == want[0] && got[1] == want[1] && got[2] == want[2];
          }
        if (!match) ++bad;
      }
    }
    EXPECT_EQ(bad, 0);
  }

  RgbImage expectedImage(bool charsOn = true, bool cursorOn = false) {
    RasterOptions o;
    o.blinkOn = charsOn;
    o.cursorOn = cursorOn;
    o.mouseOn = true;
    return rasterize(captureFrame(*machine), o);
  }

  std::int64_t clockNanos = 1'000'000'000;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<WindowFrontEnd> window;
};

TEST_F(WindowTest, ShowsTextModesAsTheRasterDrawsThem) {
  setCursorShape(*machine, 0x20, 0);  // hidden: no blinking to wait for
  fillScreen();
  presentNow();
  expectWindowShows(expectedImage());

  setFiftyRows(*machine);  // 8x8 cells, 50 rows, same 4:3 picture
  for (int i = 0; i < 80 * 50; ++i) pokeText(*machine, 0xB800, i * 2, static_cast<std::uint8_t>(i));
  presentNow();
  expectWindowShows(expectedImage());
}

TEST_F(WindowTest, ShowsGraphicsModesFromTheDac) {
  for (int mode : {0x13, 0x12, 0x105}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(setVideoMode(*machine, mode));
    for (int i = 0; i < 16; ++i)
      setDacEntry(*machine, i, static_cast<std::uint8_t>(i * 4),
                  static_cast<std::uint8_t>(63 - i * 4), static_cast<std::uint8_t>((i * 9) & 63));
    for (int y = 0; y < machine->video.gfxHeight; y += 3)
      horizontalLine(*machine, y % 50, machine->video.gfxWidth - 1, y,
                     static_cast<std::uint8_t>(y & 15));
    presentNow();
    expectWindowShows(expectedImage());
  }
}

TEST_F(WindowTest, OnlyChangedRowsAreRedrawnAndSent) {
  setCursorShape(*machine, 0x20, 0);
  fillScreen();
  presentNow();
  auto before = window->stats();
  for (int i = 0; i < 10; ++i) presentNow();
  EXPECT_EQ(window->stats().captures, before.captures);
  EXPECT_EQ(window->stats().rowsRasterised, before.rowsRasterised);
  EXPECT_EQ(window->stats().presents, before.presents);

  // One cell: one text row drawn again and only its window rows sent.
  pokeText(*machine, 0xB800, 160 * 7 + 10, 'Z');
  presentNow();
  auto after = window->stats();
  EXPECT_EQ(after.rowsRasterised, before.rowsRasterised + 16);
  EXPECT_EQ(after.presents, before.presents + 1);
  EXPECT_LE(after.rowsSent - before.rowsSent, 720u / 25 + 1);
  expectWindowShows(expectedImage());

  // Writing the same byte again changes nothing on the screen.
  pokeText(*machine, 0xB800, 160 * 7 + 10, 'Z');
  presentNow();
  EXPECT_EQ(window->stats().rowsRasterised, after.rowsRasterised);
  EXPECT_EQ(window->stats().presents, after.presents);
}

TEST_F(WindowTest, FramesGoOutAtMostAtTheMonitorsPace) {
  setCursorShape(*machine, 0x20, 0);
  presentNow();
  auto sent = window->stats().presents;
  for (int i = 0; i < 5; ++i) {
    pokeText(*machine, 0xB800, 0, static_cast<std::uint8_t>('a' + i));
    clockNanos += 1'000'000;  // 1 ms: far faster than 60 frames a second
    window->present(*machine);
  }
  EXPECT_EQ(window->stats().presents, sent);
  nextFrame();
  window->present(*machine);
  EXPECT_EQ(window->stats().presents, sent + 1);
  expectWindowShows(expectedImage());  // the last write, not a stale one
}

TEST_F(WindowTest, CursorAndBlinkingCharactersBlinkWithoutRedrawingTheScreen) {
  fillScreen();
  pokeText(*machine, 0xB800, 1, 0x9E);  // a blinking cell
  setCursorShape(*machine, 6, 7);
  setCursorPosition(*machine, 0, 3, 5);
  clockNanos = 0;  // both phases on
  window->present(*machine);
  expectWindowShows(expectedImage(true, true));

  clockNanos = kCursorBlinkNanos;  // cursor off
  window->present(*machine);
  expectWindowShows(expectedImage(true, false));

  clockNanos = kCharBlinkNanos + kCursorBlinkNanos;  // blinking characters off too
  window->present(*machine);
  expectWindowShows(expectedImage(false, false));

  // A phase change redraws only the rows of the blinking cell and the cursor.
  auto rows = window->stats().rowsRasterised;
  clockNanos = 2 * kCharBlinkNanos;
  window->present(*machine);
  EXPECT_EQ(window->stats().rowsRasterised, rows + 2 * 16);
  expectWindowShows(expectedImage(true, true));
}

TEST_F(WindowTest, OnlyTheDisplayedPageIsShown) {
  setCursorShape(*machine, 0x20, 0);
  fillScreen();
  presentNow();
  RgbImage page0 = expectedImage();
  for (int i = 0; i < 80 * 25 * 2; ++i) pokeText(*machine, 0xB800, 4096 + i, 0x41);
  presentNow();
  expectWindowShows(page0);
  setActivePage(*machine, 1);
  presentNow();
  RgbImage page1 = expectedImage();
  EXPECT_NE(page1.rgb, page0.rgb);
  expectWindowShows(page1);
}

TEST_F(WindowTest, TheDriversPointerIsDrawnOnlyWhileShown) {
  setCursorShape(*machine, 0x20, 0);
  fillScreen();
  setHostMouse(*machine, 80, 40, 0);
  presentNow();
  RgbImage hidden = expectedImage();
  expectWindowShows(hidden);
  MouseRegisters show{1, 0, 0, 0};
  int33(*machine, show);
  presentNow();
  RgbImage shown = expectedImage();
  EXPECT_NE(shown.rgb, hidden.rgb);
  expectWindowShows(shown);

  // A program showing the pointer on every pass of its idle loop changes
  // nothing, so nothing is taken from the machine again.
  auto captures = window->stats().captures;
  for (int i = 0; i < 5; ++i) {
    int33(*machine, show);
    presentNow();
  }
  EXPECT_EQ(window->stats().captures, captures);
  MouseRegisters hide{2, 0, 0, 0};
  int33(*machine, hide);
  presentNow();
  expectWindowShows(hidden);
}

TEST_F(WindowTest, ResizedWindowKeepsTheFourByThreePicture) {
  setCursorShape(*machine, 0x20, 0);
  fillScreen();
  presentNow();
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {700, 900}, {960, 720}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    SDL_SetWindowSize(window->sdlWindow(), size.w, size.h);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    window->handleEvent(*machine, resized);
    EXPECT_EQ(window->pictureRect(), fitFourByThree(size.w, size.h));
    presentNow();
    expectWindowShows(expectedImage(), size.w, size.h);
  }
}

SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event textInput(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}

SDL_Event mouseButton(bool down, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST_F(WindowTest, KeysAndTextReachTheKeyboardBuffer) {
  window->handleEvent(*machine, keyDown(SDLK_DOWN));
  window->handleEvent(*machine, textInput("a\xC3\xA9"));
  window->handleEvent(*machine, keyDown(SDLK_RETURN, KMOD_LALT));  // full screen, no key
  window->handleEvent(*machine, keyDown(SDLK_ESCAPE));
  std::vector<std::pair<int, int>> got;
  while (auto k = readKeyNoWait(*machine)) got.emplace_back(k->ascii, k->scan);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 80}, {'a', 30}, {0x82, 0}, {27, 1}}));
}

SDL_Event wheel(float clicks) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = static_cast<Sint32>(clicks);
  e.wheel.preciseY = clicks;
  return e;
}

TEST_F(WindowTest, TheWheelGivesArrowKeys) {
  window->handleEvent(*machine, wheel(1));  // away from the user
  window->handleEvent(*machine, wheel(-2));
  // A touchpad's halves of a click make one.
  window->handleEvent(*machine, wheel(0.5f));
  window->handleEvent(*machine, wheel(0.5f));
  std::vector<std::pair<int, int>> got;
  while (auto k = readKeyNoWait(*machine)) got.emplace_back(k->ascii, k->scan);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 72}, {0, 80}, {0, 80}, {0, 72}}));
}

TEST_F(WindowTest, MouseReachesTheDriverInVirtualCoordinates) {
  // Text mode: the driver hears of whole cells.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 480 + 5;
  move.motion.y = 360 + 5;
  window->handleEvent(*machine, move);
  window->pumpInput(*machine);
  EXPECT_EQ(machine->mouse.x, 320);
  EXPECT_EQ(machine->mouse.y, 96);

  // A right click that began and ended before the program polled.
  window->handleEvent(*machine, mouseButton(true, SDL_BUTTON_RIGHT, 959, 719));
  window->handleEvent(*machine, mouseButton(false, SDL_BUTTON_RIGHT, 959, 719));
  window->pumpInput(*machine);
  EXPECT_EQ(machine->mouse.buttons, 2);
  EXPECT_EQ(machine->mouse.x, 632);
  EXPECT_EQ(machine->mouse.y, 192);
  window->pumpInput(*machine);
  EXPECT_EQ(machine->mouse.buttons, 0);

  // Graphics modes: every unit of the 640x200 space.
  ASSERT_TRUE(setVideoMode(*machine, 0x13));
  move.motion.x = 3;
  move.motion.y = 719;
  window->handleEvent(*machine, move);
  window->pumpInput(*machine);
  EXPECT_EQ(machine->mouse.x, 2);
  EXPECT_EQ(machine->mouse.y, 199);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRunCleanly) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  window->handleEvent(*machine, quit);
  try {
    window->pumpInput(*machine);
    FAIL() << "the run went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.bySession);
  }
  // A program waiting for a key is ended the same way.
  EXPECT_THROW(readKeyWait(*machine), ProgramEnd);
}

TEST_F(WindowTest, WaitingForAKeyReturnsToTheProgram) {
  // With no input the wait gives control back after a short while, so the
  // program's own wait loop goes on.
  window->waitForInput(*machine, kNoDeadline);
  EXPECT_TRUE(keyboardEmpty(*machine));
  SDL_Event e = keyDown(SDLK_F1);
  SDL_PushEvent(&e);
  window->waitForInput(*machine, kNoDeadline);
  auto k = readKeyNoWait(*machine);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(k->scan, 59);
}

TEST(WindowAudio, NoSoundDeviceMeansSilenceNotAnError) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  struct Case {
    const char* driver;
    bool opens;
  } cases[] = {{"no-such-sound-system", false}, {"dummy", true}};
  for (const auto& c : cases) {
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    WindowSettings settings;
    settings.hidden = true;
    std::string error;
    auto window = WindowFrontEnd::open(settings, error);
    ASSERT_TRUE(window) << c.driver << ": " << error;
    EXPECT_EQ(window->audioOpen(), c.opens) << c.driver;
    window->tone(3140, 0.05);
    window->tone(100, 0.05);
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace platform
