// The bouncing-line screen saver: its frames, and whole runs until a key.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/recording_front_end.h"
#include "platform/clock.h"
#include "platform/display/headless.h"
#include "platform/video_bios.h"
#include "support/test_machine.h"
#include "viewer/console/console.h"
#include "viewer/graphics/screen_saver.h"

namespace vorlan {
namespace {

struct SaverMachine {
  std::unique_ptr<platform::Machine> m = vorlan_test::makeMachine();
  SvgaKit kit;
  SaverMachine() { svgaSetMode640x480(*m, kit); }
};

SaverState lineAt(int x1, int y1, int x2, int y2) {
  SaverState s;
  s.maxX = 639;
  s.maxY = 479;
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  return s;
}

TEST(SaverFrame, ColourWalksFrom32To55AndStartsOver) {
  SaverMachine sm;
  SaverState s = lineAt(100, 100, 300, 200);
  std::vector<int> drawn;
  for (int k = 0; k < 300; ++k) {
    int x = s.x1, y = s.y1;
    saverFrame(*sm.m, sm.kit, s);
    drawn.push_back(platform::getPixel(*sm.m, x, y));
  }
  EXPECT_EQ(drawn[0], 32);
  EXPECT_EQ(drawn[6], 32);    // 32.48
  EXPECT_EQ(drawn[7], 33);    // 32.56
  EXPECT_EQ(drawn[287], 55);  // 54.96
  EXPECT_EQ(drawn[288], 32);  // past 55: back to 32
  EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), 32);
  EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 55);
}

TEST(SaverFrame, TrailKeepsTheLast149LinesAndErasesTheOldest) {
  SaverMachine sm;
  SaverState s = lineAt(10, 10, 300, 100);
  saverFrame(*sm.m, sm.kit, s);
  EXPECT_EQ(platform::getPixel(*sm.m, 10, 10), 32);
  for (int k = 1; k < 149; ++k) saverFrame(*sm.m, sm.kit, s);
  EXPECT_EQ(platform::getPixel(*sm.m, 10, 10), 32);  // still on screen after 149 frames
  saverFrame(*sm.m, sm.kit, s);
  EXPECT_EQ(platform::getPixel(*sm.m, 10, 10), 0);  // the 150th frame erases the first line
}

TEST(SaverFrame, EndsBounceOffTheEdges) {
  struct Case {
    const char* name;
    int x1, y1, dx1, dy1;
    int x1After, dx1After, dy1After;  // after two frames
  } cases[] = {
      {"right edge: one step past it, then back", 638, 50, 1, 1, 640, -1, 1},
      {"bottom edge", 50, 478, 1, 1, 52, 1, -1},
      {"left edge: turns below 2", 3, 50, -1, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaverMachine sm;
    SaverState s = lineAt(c.x1, c.y1, 200, 200);
    s.dx1 = c.dx1;
    s.dy1 = c.dy1;
    saverFrame(*sm.m, sm.kit, s);
    saverFrame(*sm.m, sm.kit, s);
    EXPECT_EQ(s.x1, c.x1After);
    EXPECT_EQ(s.dx1, c.dx1After);
    EXPECT_EQ(s.dy1, c.dy1After);
  }
}

TEST(SaverSteps, ALongRunLeavesWhatEveryFrameWouldHave) {
  // Runs of steps, one after the other, against as many single frames:
  // short runs draw each frame, long ones draw only their last ones.
  struct Case {
    const char* name;
    std::vector<std::int64_t> runs;
  } cases[] = {
      {"short runs", {1, 17, 150, 300}},
      {"a long run from the start", {301}},
      {"a long run after lines are drawn", {40, 1000, 5}},
      {"long runs one after the other", {4321, 777, 12000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaverMachine stepped, run;
    SaverState a = lineAt(100, 50, 400, 300), b = a;
    std::int64_t total = 0;
    for (std::int64_t steps : c.runs) {
      saverSteps(*run.m, run.kit, b, steps);
      total += steps;
    }
    for (std::int64_t k = 0; k < total; ++k) saverFrame(*stepped.m, stepped.kit, a);
    EXPECT_TRUE(run.m->video.frameBuffer == stepped.m->video.frameBuffer);
    EXPECT_EQ(b.x1, a.x1);
    EXPECT_EQ(b.y2, a.y2);
    EXPECT_EQ(b.colour, a.colour);
    EXPECT_TRUE(b.historyX1 == a.historyX1 && b.historyY2 == a.historyY2);
  }
}

struct SaverRun {
  std::unique_ptr<platform::Machine> m;
  vorlan_test::RecordingFrontEnd frontEnd;
  int modeSeen = -1;
  std::vector<std::uint8_t> pixelsSeen;
  std::string rowSeen;
};

// Runs the saver with a resolution list of `count`; the front end looks at
// the screen at poll `atPoll` and then presses a key (or the mouse button).
std::unique_ptr<SaverRun> runSaver(int count, int atPoll, bool byMouse = false) {
  auto run = std::make_unique<SaverRun>();
  run->m = vorlan_test::makeMachine();
  writeText(*run->m, "browser list", {20, 3}, 0x1B, 0);
  run->frontEnd.record = false;
  SaverRun* r = run.get();
  run->frontEnd.onPump = [r, atPoll, byMouse](platform::Machine& m, int poll) {
    if (poll != atPoll) return;
    r->modeSeen = m.video.mode;
    r->pixelsSeen = m.video.frameBuffer;
    r->rowSeen = vorlan_test::screenRow(m, 20);
    if (byMouse)
      m.mouse.buttons = 1;
    else
      platform::pushKey(m, {'q', 16});
  };
  run->m->frontEnd = &run->frontEnd;
  ResolutionList list;
  list.count = static_cast<std::int16_t>(count);
  SvgaKit kit;
  screenSaver(*run->m, kit, list, byMouse ? 2 : 0);
  run->m->frontEnd = nullptr;
  return run;
}

TEST(ScreenSaver, RunsInTheLargestModeUntilAKey) {
  struct Case {
    int count;
    int mode;
  } cases[] = {{5, 0x105}, {4, 0x103}, {2, 0x101}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    auto run = runSaver(c.count, 100);
    EXPECT_EQ(run->modeSeen, c.mode);
    EXPECT_EQ(run->frontEnd.pumps, 100);  // one poll a frame, none after the key
    auto colours = run->pixelsSeen;
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    // Black, and the walk from 32 to 40 that 100 frames reach.
    EXPECT_EQ(colours.front(), 0);
    EXPECT_EQ(colours[1], 32);
    EXPECT_EQ(colours.back(), 40);
    EXPECT_EQ(run->m->video.mode, 3);
    EXPECT_TRUE(platform::keyboardEmpty(*run->m));
  }
}

TEST(ScreenSaver, WithoutAPictureModeTheScreenStaysUntilAKey) {
  auto run = runSaver(1, 5);
  EXPECT_EQ(run->modeSeen, 3);
  EXPECT_EQ(run->rowSeen.substr(2, 12), "browser list");
  EXPECT_EQ(run->frontEnd.pumps, 5);
  // Afterwards the text mode is set again, which clears the screen.
  EXPECT_EQ(vorlan_test::screenRow(*run->m, 20), std::string(80, ' '));
}

TEST(ScreenSaver, MouseButtonEndsItAndCountZeroReturnsAtOnce) {
  auto byMouse = runSaver(5, 7, true);
  EXPECT_EQ(byMouse->frontEnd.pumps, 7);
  EXPECT_EQ(byMouse->m->video.mode, 3);

  auto none = runSaver(0, 1);
  EXPECT_EQ(none->frontEnd.pumps, 0);
  EXPECT_EQ(none->modeSeen, -1);
  EXPECT_EQ(vorlan_test::screenRow(*none->m, 20).substr(2, 12), "browser list");
}

// A headless front end that counts its idle waits and keeps the picture
// of the last poll.
class WatchedHeadless : public platform::HeadlessFrontEnd {
 public:
  using HeadlessFrontEnd::HeadlessFrontEnd;
  void pumpInput(platform::Machine& m) override {
    pixelsSeen = m.video.frameBuffer;
    nanosSeen = platform::machineNanos(m);
    HeadlessFrontEnd::pumpInput(m);
  }
  void waitForInput(platform::Machine& m, std::int64_t deadline) override {
    ++waits;
    HeadlessFrontEnd::waitForInput(m, deadline);
  }
  int waits = 0;
  std::vector<std::uint8_t> pixelsSeen;
  std::int64_t nanosSeen = 0;
};

TEST(ScreenSaver, AScriptedWaitPassesInAFewStepsWithTheLineAtItsPlace) {
  // A script waits 20 seconds while the saver runs: the clock goes straight
  // to the end of the wait, and the picture there is the one the line's
  // step a millisecond draws.
  platform::ScriptEvent wait;
  wait.kind = platform::ScriptEvent::Kind::Wait;
  wait.seconds = 20;
  platform::ScriptEvent key;
  key.key = {'q', 16};
  WatchedHeadless headless({wait, key}, "");
  auto m = vorlan_test::makeMachine();
  m->frontEnd = &headless;
  ResolutionList list;
  list.count = 5;
  SvgaKit kit;
  const std::int64_t start = platform::machineNanos(*m);
  screenSaver(*m, kit, list, 0);
  m->frontEnd = nullptr;
  const std::int64_t elapsed = headless.nanosSeen - start;
  EXPECT_GE(elapsed, 20'000'000'000);
  EXPECT_LE(elapsed, 20'000'000'000 + kSaverStepNanos);
  EXPECT_LE(headless.waits, 3);
  EXPECT_EQ(m->video.mode, 3);
  EXPECT_TRUE(platform::keyboardEmpty(*m));

  auto fresh = vorlan_test::makeMachine();
  SvgaKit freshKit;
  svgaSetMode1024x768(*fresh, freshKit);
  SaverState s = startSaver(*fresh, 1023, 767);
  for (std::int64_t k = saverStepsDue(elapsed); k > 0; --k) saverFrame(*fresh, freshKit, s);
  EXPECT_TRUE(headless.pixelsSeen == fresh->video.frameBuffer);
}

}  // namespace
}  // namespace vorlan
