// The bouncing-line screen saver: its frames, and whole runs until a key.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/recording_front_end.h"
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

}  // namespace
}  // namespace vorlan
