// A line speed paces the drawing at delay level 1 as a modem brought the
// art in: N / 10 bytes a second, escape codes and line ends as much as
// drawn characters; slower levels keep their own wait before each drawn
// character.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "render/text_screen_rig.h"
#include "viewer/render/screens/art_feed.h"

namespace {

using render_test::Rig;

TEST(ModemPace, ALineSpeedPacesTheDrawingAtLevelOne) {
  struct Case {
    const char* what;
    int speed;
    int delay;
    bool viewing;
    double seconds;  // for 249 bytes, 240 of them drawn characters
  } cases[] = {
      {"2400 bits a second", 2400, 1, true, 249 / 240.0},
      {"57600 bits a second", 57600, 1, true, 249 / 5760.0},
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

// A file read under the line rule takes each of its bytes' time on the
// window and on the review's page alike, the zero bytes the rule drops and
// the line ends included; a Ctrl-Z ends it, and what follows never comes.
TEST(ModemPace, EveryByteOfAFileTakesItsTimeInTheViewAndTheReview) {
  const std::string art = std::string("\x1b[0;1;33;44mAB\0C\r\n\x1b[2;5H\x16\x01\x1f") +
                          "DEF\r\n\x1a" + std::string(100, 'x');
  const std::size_t bytes = art.find('\x1a') + 1;
  for (const vorlan::ArtScreen* screen : {&vorlan::kWindowArt, &vorlan::kPageArt}) {
    Rig rig;
    rig.engine.settings.lineSpeed = 4800;
    rig.engine.settings.viewingActive = 1;
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(art);
    reader.avatarCodes = true;
    const double before = platform::machineSeconds(*rig.machine);
    vorlan::feedArt(rig.engine, reader, *screen, [](vorlan::ReadStop) { return true; });
    EXPECT_NEAR(platform::machineSeconds(*rig.machine) - before, bytes / 480.0, 0.0005);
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
