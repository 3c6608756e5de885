// A line speed paces the drawing at delay level 1 as a modem brought the
// art in: N / 10 characters a second; slower levels keep their own wait.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "render/text_screen_rig.h"

namespace {

using render_test::Rig;

TEST(ModemPace, ALineSpeedPacesTheDrawingAtLevelOne) {
  struct Case {
    const char* what;
    int speed;
    int delay;
    bool viewing;
    double seconds;  // for 240 drawn characters
  } cases[] = {
      {"2400 bits a second", 2400, 1, true, 1.0},
      {"57600 bits a second", 57600, 1, true, 240 / 5760.0},
      {"no line speed", 0, 1, true, 0},
      {"not viewing", 2400, 1, false, 0},
      // Level 2 waits retraceDelay (1) a character, whatever the line.
      {"level 2", 2400, 2, true, 240 * 50 / 31469.0},
  };
  std::string art = "\x1b[1;33m";
  for (int i = 0; i < 24; ++i) art += "0123456789";
  art += "\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.engine.settings.lineSpeed = c.speed;
    rig.engine.settings.delay = static_cast<std::int16_t>(c.delay);
    rig.engine.settings.viewingActive = c.viewing ? 1 : 0;
    double before = platform::machineSeconds(*rig.machine);
    rig.feed(art);
    EXPECT_NEAR(platform::machineSeconds(*rig.machine) - before, c.seconds, 0.002);
    EXPECT_EQ(rig.row(3).substr(0, 10), "0123456789");
    EXPECT_EQ(rig.row(4).substr(0, 3), "   ");
  }
}

// A line left idle (a pause, a prompt) does not rush the characters it
// would have carried meanwhile.
TEST(ModemPace, AnIdleLineStartsAfresh) {
  Rig rig;
  rig.engine.settings.lineSpeed = 9600;
  rig.engine.settings.viewingActive = 1;
  rig.feed("AB");
  platform::advanceVirtualClock(*rig.machine, 2'000'000'000);
  double before = platform::machineSeconds(*rig.machine);
  rig.feed("CD");
  EXPECT_NEAR(platform::machineSeconds(*rig.machine) - before, 2 / 960.0, 0.0002);
}

}  // namespace
