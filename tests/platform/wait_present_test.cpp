// Every wait of a program shows the screen as it stands while it lasts:
// what was written before a wait (a message shown for a while) is on the
// screen during the wait, not only once it is over.
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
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

// What a real wait did, in order: a look at the screen (the first
// character shown then) or a sleep of so many nanoseconds.
struct Step {
  bool sleep;
  std::int64_t nanos;
  std::uint8_t ch;
};
std::vector<Step> steps;

void recordSleep(std::int64_t nanos) {
  steps.push_back({true, nanos, 0});
  std::this_thread::sleep_for(std::chrono::nanoseconds(nanos));
}

// A front end on the real clock that notes each time it is asked to show
// the screen.
class RecordingFrontEnd : public platform::FrontEnd {
 public:
  bool realTime() const override { return true; }
  void pumpInput(platform::Machine&) override {}
  void waitForInput(platform::Machine&, std::int64_t) override {}
  void present(platform::Machine& m) override {
    steps.push_back({false, 0, platform::captureFrame(m).cells[0]});
  }
};

// The order of looks and sleeps, not the host's clock, is what is held: a
// loaded machine may stretch any sleep, never change the order.
TEST(WaitPresent, RealWaitsShowTheScreenAllAlong) {
  const std::int64_t kWait = 80'000'000;
  const std::int64_t kLongestSleep = 10'000'000;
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
    m->clock.hostSleep = recordSleep;
    platform::useRealClock(*m);
    platform::pokeText(*m, platform::textSegment(*m), 0, 'M');
    steps.clear();
    c.wait(*m);
    m->frontEnd = nullptr;
    // Shown as the wait begins, again after every sleep, and no sleep
    // longer than a slice, so a front end that holds a frame back for its
    // pace still shows it.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_FALSE(steps.front().sleep);
    EXPECT_FALSE(steps.back().sleep);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].sleep) {
        EXPECT_LE(steps[i].nanos, kLongestSleep) << "sleep " << i;
        EXPECT_FALSE(steps[i + 1].sleep) << "two sleeps without a look, at " << i;
      } else {
        EXPECT_EQ(steps[i].ch, 'M') << "look " << i;
      }
    }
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
