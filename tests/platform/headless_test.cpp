#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/display/key_script.h"
#include "platform/display/run_program.h"
#include "platform/keyboard.h"
#include "platform/video_bios.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using vorlan_test::TempDir;

// Headless options that run the key script `script`, written into `dir`,
// and put snapshots in dir/snaps.
platform::FrontEndOptions scripted(const TempDir& dir, const std::string& script) {
  std::ofstream(dir / "s.txt") << script;
  platform::FrontEndOptions options;
  options.display = "headless";
  options.script = (dir / "s.txt").string();
  options.snapshots = (dir / "snaps").string();
  return options;
}

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(KeyScript, ParsesEveryEventKind) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(
      platform::parseKeyScript("# comment\n\nkey Down x3\nkey a\nkey F8\ntype hi é\nwait "
                               "1.5\nmouse right 22 5\nsnap one\nquit\nkey x x100000\n",
                               events, error))
      << error;
  ASSERT_EQ(events.size(), 1u + 1 + 1 + 4 + 1 + 1 + 1 + 1 + 1);
  EXPECT_EQ(events[0].key.scan, platform::scan::Down);
  EXPECT_EQ(events[0].repeat, 3);
  EXPECT_EQ(events[1].key.ascii, 'a');
  EXPECT_EQ(events[1].repeat, 1);
  EXPECT_EQ(events[2].key.scan, platform::scan::F8);
  EXPECT_EQ(events[6].key.ascii, 0x82);  // é in CP437
  EXPECT_DOUBLE_EQ(events[7].seconds, 1.5);
  EXPECT_EQ(events[8].buttons, 2);
  EXPECT_EQ(events[8].row, 22);
  EXPECT_EQ(events[9].name, "one");
  EXPECT_EQ(events[10].kind, platform::ScriptEvent::Kind::Quit);
  EXPECT_EQ(events[11].key.ascii, 'x');
  EXPECT_EQ(events[11].repeat, 100000);
}

TEST(KeyScript, RejectsBadLinesNamingTheLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"key Nope\n", "script line 1: unknown key 'Nope'"},
      {"\nkey a x0\n", "script line 2: repeat count must be from 1 to 100000"},
      {"key a x100001\n", "script line 1: repeat count must be from 1 to 100000"},
      {"key a x2000000000\n", "script line 1: repeat count must be from 1 to 100000"},
      {"key a x99999999999999999999\n", "script line 1: repeat count must be from 1 to 100000"},
      {"wait soon\n", "script line 1: wait needs a number of seconds from 0 to 3600"},
      {"wait nan\n", "script line 1: wait needs a number of seconds from 0 to 3600"},
      {"wait inf\n", "script line 1: wait needs a number of seconds from 0 to 3600"},
      {"wait 1e300\n", "script line 1: wait needs a number of seconds from 0 to 3600"},
      {"wait 3600.5\n", "script line 1: wait needs a number of seconds from 0 to 3600"},
      {"wait -1\n", "script line 1: wait needs a number of seconds from 0 to 3600"},
      {"mouse middle 1 1\n", "script line 1: mouse buttons must be left, right, both or none"},
      {"snap ../x\n", "script line 1: snap needs a plain name"},
      {"jump\n", "script line 1: unknown event 'jump'"},
  };
  for (const Case& c : cases) {
    std::vector<platform::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(platform::parseKeyScript(c.script, events, error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

// A program that writes each key it reads, so the script's effect shows.
void echoProgram(platform::Machine& m) {
  for (;;) {
    platform::BiosKey key = platform::readKeyWait(m);
    if (key.ascii == 27) return;
    platform::teletypeOutput(m, key.ascii ? key.ascii : '*');
  }
}

TEST(Headless, ScriptDrivesTheProgramAndSnapshotsShowTheScreen) {
  TempDir dir;
  auto options = scripted(dir, "type AB\nkey Up\nsnap mid\nwait 300\nkey Esc\n");
  double endTime = 0;
  int status = platform::runProgram("test", options, [&](platform::Machine& m) {
    echoProgram(m);
    endTime = platform::machineSeconds(m);
  });
  EXPECT_EQ(status, 0);
  EXPECT_GE(endTime, 300.0);
  std::string text = readText(dir / "snaps" / "mid.txt");
  EXPECT_EQ(text.substr(0, text.find('\n')), "mode=03 cols=80 rows=25 page=0 cursor=1,4,visible");
  EXPECT_EQ(text.substr(text.find('\n') + 1, 4), "AB* ");
  std::string cells = readText(dir / "snaps" / "mid.cells");
  EXPECT_EQ(cells.substr(cells.find('\n') + 1, 15), "4107 4207 2A07 ");
  EXPECT_TRUE(fs::exists(dir / "snaps" / "mid.png"));
  // The program ended by itself: its last screen is kept.
  EXPECT_TRUE(fs::exists(dir / "snaps" / "final.txt"));
}

TEST(Headless, EndOfScriptEndsTheProgramAtItsNextReadWithoutAFinalSnapshot) {
  TempDir dir;
  auto options = scripted(dir, "key x\n");
  int reads = 0;
  int status = platform::runProgram("test", options, [&](platform::Machine& m) {
    for (;;) {
      platform::readKeyWait(m);
      ++reads;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(reads, 1);
  EXPECT_FALSE(fs::exists(dir / "snaps" / "final.txt"));
}

TEST(Headless, RepeatedKeyIsPressedItsCountOneReadAtATime) {
  TempDir dir;
  auto options = scripted(dir, "key b x100000\nkey Esc\nwait 3600\nwait 3600\nkey q\n");
  int bs = 0;
  double endTime = 0;
  int status = platform::runProgram("test", options, [&](platform::Machine& m) {
    while (platform::readKeyWait(m).ascii == 'b') ++bs;
    platform::readKeyWait(m);
    endTime = platform::machineSeconds(m);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bs, 100000);
  EXPECT_NEAR(endTime, 7200, 1);
}

TEST(Headless, EmptyPollsLetAMillisecondPass) {
  TempDir dir;
  auto options = scripted(dir, "wait 2\nkey q\n");
  int polls = 0;
  platform::runProgram("test", options, [&](platform::Machine& m) {
    while (!platform::readKeyNoWait(m)) ++polls;
  });
  EXPECT_NEAR(polls, 2000, 2);
}

TEST(Headless, AHostFailureEndsTheRunWithOneLineOnStderr) {
  TempDir dir;
  auto options = scripted(dir, "key x\n");
  struct Case {
    std::string message, printed;
  } cases[] = {
      {"cannot write /tmp/a\nb/VORLAN.APP: No space left",
       "test: cannot write /tmp/a b/VORLAN.APP: No space left\n"},
      {"", "test: stopped by a failure of the host system\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    int status = platform::runProgram("test", options, [&](platform::Machine& m) {
      platform::readKeyWait(m);
      throw platform::HostFailure{c.message};
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    EXPECT_EQ(status, 1);
  }
}

TEST(MachineOptions, SettingsAndMistakes) {
  platform::MachineConfig c;
  EXPECT_EQ(platform::applyMachineSetting(c, "cpu=286"), "");
  EXPECT_EQ(c.cpuClass, 286);
  EXPECT_EQ(platform::applyMachineSetting(c, "mouse=iret"), "");
  EXPECT_EQ(c.mouse, platform::MouseSetting::BareIret);
  EXPECT_EQ(platform::applyMachineSetting(c, "videomem=511"), "");
  EXPECT_EQ(c.videoMemoryKb, 511);
  EXPECT_NE(platform::applyMachineSetting(c, "cpu=8088"), "");
  EXPECT_NE(platform::applyMachineSetting(c, "colour=blue"), "");
  EXPECT_NE(platform::applyMachineSetting(c, "videomem"), "");
}

}  // namespace
