// The window's arithmetic: picture placement, pointer mapping, blink timing,
// mouse button latching and frame pacing.
#include <gtest/gtest.h>

#include "platform/display/window/window_layout.h"

namespace platform {
namespace {

TEST(FitFourByThree, CentresTheLargestFourByThreeRectangle) {
  struct Case {
    int w, h;
    Rect expected;
  } cases[] = {
      {960, 720, {0, 0, 960, 720}},     // exactly 4:3
      {1280, 720, {160, 0, 960, 720}},  // wide: bars left and right
      {800, 800, {0, 100, 800, 600}},   // tall: bars above and below
      {1921, 1080, {240, 0, 1440, 1080}},
      {1, 1, {0, 0, 1, 1}},  // never an empty picture
      {0, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(fitFourByThree(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

// A piece that asks for square pixels keeps the shape of its picture; any
// other stays at 4:3.
TEST(FitPicture, SquarePixelsKeepThePicturesShape) {
  struct Case {
    int w, h, pw, ph;
    bool square;
    Rect expected;
  } cases[] = {
      {1440, 1080, 720, 400, true, {0, 140, 1440, 800}},
      {1440, 1080, 640, 400, true, {0, 90, 1440, 900}},
      {1440, 1080, 720, 400, false, {0, 0, 1440, 1080}},
      {1920, 800, 720, 400, true, {240, 0, 1440, 800}},
      {1440, 1080, 0, 0, true, {0, 0, 1440, 1080}},  // nothing drawn yet
  };
  for (const auto& c : cases)
    EXPECT_EQ(fitPicture(c.w, c.h, c.pw, c.ph, c.square), c.expected) << c.pw << "x" << c.ph;
}

TEST(HostToDriver, MapsThePictureOntoTheVirtualScreen) {
  const Rect picture{160, 0, 960, 720};  // a 1280x720 window
  const PointerSpace text80{true, 80}, text40{true, 40}, graphics{false, 80};
  struct Case {
    int x, y;
    PointerSpace space;
    DriverPoint expected;
  } cases[] = {
      {160, 0, text80, {0, 0}},
      {1119, 719, text80, {632, 192}},       // bottom-right cell
      {10, 30, text80, {0, 8}},              // left bar sticks to the edge
      {5000, -40, text80, {632, 0}},         // far outside
      {160 + 132, 158, text80, {88, 40}},    // inside a cell: its top-left corner
      {160 + 132, 158, text40, {80, 40}},    // 40 columns: cells 16 units wide
      {160 + 132, 158, graphics, {88, 43}},  // graphics: every unit
      {640, 360, graphics, {320, 100}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hostToDriver(c.x, c.y, picture, c.space), c.expected) << c.x << "," << c.y;
}

TEST(BlinkPhase, CursorBlinksTwiceAsFastAsCharacters) {
  EXPECT_EQ(blinkPhaseAt(0), (BlinkPhase{true, true}));
  EXPECT_EQ(blinkPhaseAt(kCursorBlinkNanos), (BlinkPhase{true, false}));
  EXPECT_EQ(blinkPhaseAt(kCharBlinkNanos), (BlinkPhase{false, true}));
  EXPECT_EQ(blinkPhaseAt(kCharBlinkNanos + kCursorBlinkNanos), (BlinkPhase{false, false}));
  EXPECT_EQ(blinkPhaseAt(2 * kCharBlinkNanos), (BlinkPhase{true, true}));
  // A whole character cycle lasts about half a second.
  EXPECT_NEAR(2 * kCharBlinkNanos / 1e9, 0.457, 0.001);
  EXPECT_EQ(nanosToNextBlink(0), kCursorBlinkNanos);
  EXPECT_EQ(nanosToNextBlink(kCursorBlinkNanos - 5), 5);
}

TEST(ButtonLatch, AClickBetweenTwoPollsIsSeenOnce) {
  ButtonLatch latch;
  latch.press(1);
  latch.release(1);
  EXPECT_TRUE(latch.pending());
  EXPECT_EQ(latch.deliver(), 1);  // the program sees the press ...
  EXPECT_TRUE(latch.pending());
  EXPECT_EQ(latch.deliver(), 0);  // ... and the release at its next poll
  EXPECT_FALSE(latch.pending());
}

TEST(ButtonLatch, HeldButtonsAreReportedAsTheyStand) {
  ButtonLatch latch;
  latch.press(1);
  latch.press(2);
  EXPECT_EQ(latch.deliver(), 3);
  latch.release(1);  // the left press was seen: its release counts at once
  EXPECT_EQ(latch.deliver(), 2);
  latch.release(2);
  latch.press(2);  // released and pressed again between polls
  EXPECT_EQ(latch.deliver(), 2);
  EXPECT_FALSE(latch.pending());
}

TEST(FramePacer, LetsOneFrameOutPerInterval) {
  FramePacer pacer(16'000'000);
  EXPECT_TRUE(pacer.ready(5));
  pacer.sent(5);
  EXPECT_FALSE(pacer.ready(10'000'000));
  EXPECT_EQ(pacer.wait(10'000'000), 6'000'005);
  EXPECT_TRUE(pacer.ready(16'000'005));
  EXPECT_EQ(pacer.wait(16'000'005), 0);
  // A frame that took long to make holds the next back in proportion; a
  // cheap one lets the interval count again.
  pacer.sent(0, 2'000'000);
  EXPECT_EQ(pacer.wait(0), 2'000'000 * FramePacer::kCostShare);
  pacer.sent(100'000'000, 1'000);
  EXPECT_EQ(pacer.wait(100'000'000), 16'000'000);
}

}  // namespace
}  // namespace platform
