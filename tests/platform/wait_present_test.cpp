// Every wait of a program shows the screen as it stands while it lasts:
// what was written before a wait (a message shown for a while) is on the
// screen during the wait, not only once it is over.
#include <chrono>
#include <fstream>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/display/headless.h"
#include "platform/frame.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"
#include "platform/video_bios.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace {

std::int64_t hostNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A front end on the real clock that notes when it was asked to show the
// screen, and the first character of the screen then.
class RecordingFrontEnd : public platform::FrontEnd {
 public:
  struct Shown {
    std::int64_t at;
    std::uint8_t ch;
  };
  bool realTime() const override { return true; }
  void pumpInput(platform::Machine&) override {}
  void waitForInput(platform::Machine&, std::int64_t) override {}
  void present(platform::Machine& m) override {
    shown.push_back({hostNanos(), platform::captureFrame(m).cells[0]});
  }
  std::vector<Shown> shown;
};

TEST(WaitPresent, RealWaitsShowTheScreenAllAlong) {
  const std::int64_t kWait = 80'000'000;
  struct Case {
    const char* what;
    std::function<void(platform::Machine&)> wait;
  } cases[] = {
      {"waitNanos", [&](platform::Machine& m) { platform::waitNanos(m, kWait); }},
      {"waitRetracePulses",
       [&](platform::Machine& m) {
         platform::waitRetracePulses(m, kWait * 31469 / 1'000'000'000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = vorlan_test::makeMachine();
    RecordingFrontEnd front;
    m->frontEnd = &front;
    platform::useRealClock(*m);
    platform::pokeText(*m, platform::textSegment(*m), 0, 'M');
    std::int64_t start = hostNanos();
    c.wait(*m);
    std::int64_t end = hostNanos();
    m->frontEnd = nullptr;
    ASSERT_GE(front.shown.size(), 3u);
    // Shown as the wait begins, and again and again while it lasts, so a
    // front end that holds a frame back for its pace still shows it.
    EXPECT_LT(front.shown.front().at - start, 5'000'000);
    std::int64_t last = start;
    for (const auto& s : front.shown) {
      EXPECT_EQ(s.ch, 'M');
      EXPECT_LT(s.at - last, 30'000'000);
      last = s.at;
    }
    EXPECT_LT(end - last, 5'000'000);
  }
}

// Headless: a snapshot a script takes during a program's wait shows the
// screen of that moment. The script's wait counts from the key.
TEST(WaitPresent, HeadlessSnapsDueInAProgramsWaitAreTakenThere) {
  vorlan_test::TempDir dir("wait-snap");
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(
      platform::parseKeyScript("key a\nwait 1\nsnap during\nkey b\nsnap after\n", events, error));
  auto m = vorlan_test::makeMachine();
  platform::HeadlessFrontEnd headless(events, dir.str());
  m->frontEnd = &headless;
  auto show = [&](char ch) { platform::pokeText(*m, platform::textSegment(*m), 0, ch); };
  // The program reads the key, shows a message for two seconds, takes it
  // away and reads the next key.
  headless.pumpInput(*m);
  ASSERT_FALSE(platform::keyboardEmpty(*m));
  show('M');
  platform::touchVideo(*m);
  platform::waitNanos(*m, 2'000'000'000);
  show(' ');
  platform::touchVideo(*m);
  m->keyboard.buffer.clear();
  headless.pumpInput(*m);
  m->keyboard.buffer.clear();
  EXPECT_THROW(headless.pumpInput(*m), platform::ProgramEnd);
  m->frontEnd = nullptr;
  auto firstChar = [&](const char* name) {
    std::ifstream in(dir / (std::string(name) + ".cells"));
    std::string header, cell;
    std::getline(in, header);
    in >> cell;
    return cell.substr(0, 2);
  };
  EXPECT_EQ(firstChar("during"), "4D");  // M
  EXPECT_EQ(firstChar("after"), "20");
}

}  // namespace
