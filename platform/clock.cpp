#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/front_end.h"

namespace platform {
namespace {

std::int64_t hostNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void present(Machine& m) {
  if (m.frontEnd) m.frontEnd->present(m);
}

void waited(Machine& m) {
  if (m.frontEnd) m.frontEnd->waited(m);
}

// The longest stretch a real wait sleeps without showing the screen: a
// front end that held a frame back for its pace shows it within a wait.
constexpr std::int64_t kPresentSliceNanos = 10'000'000;

// Sleeps until the host clock reaches `wake`, showing the screen all along:
// what was drawn before the wait (a message, a step of a wipe) is seen for
// the whole wait, not only once it is over. The last stretch is spun
// through, as a sleep could overshoot it.
void sleepShowing(Machine& m, std::int64_t wake, std::int64_t spin) {
  for (;;) {
    present(m);
    std::int64_t left = wake - hostNanos();
    if (left <= spin) break;
    const std::int64_t stretch = std::min(left - spin, kPresentSliceNanos);
    if (m.clock.hostSleep)
      m.clock.hostSleep(stretch);
    else
      std::this_thread::sleep_for(std::chrono::nanoseconds(stretch));
  }
  while (hostNanos() < wake) {
  }
}

}  // namespace

void useRealClock(Machine& m) {
  m.clock.virtualTime = false;
  m.clock.realStartNanos = hostNanos() - m.clock.virtualNanos;
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  m.clock.startSecondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

std::int64_t machineNanos(const Machine& m) {
  return m.clock.virtualTime ? m.clock.virtualNanos : hostNanos() - m.clock.realStartNanos;
}

double machineSeconds(const Machine& m) { return static_cast<double>(machineNanos(m)) * 1e-9; }

double timeOfDay(const Machine& m) {
  return std::fmod(m.clock.startSecondsOfDay + machineSeconds(m), 86400.0);
}

std::int64_t biosTicks(const Machine& m) {
  return static_cast<std::int64_t>(timeOfDay(m) * kTicksPerSecond);
}

std::int64_t retracePulses(const Machine& m) {
  // Integer arithmetic keeps the pulse count exact over long runs.
  return static_cast<std::int64_t>((static_cast<__int128>(machineNanos(m)) * 31469) / 1000000000);
}

void waitRetracePulses(Machine& m, std::int64_t count) {
  if (count <= 0) return;
  std::int64_t target = retracePulses(m) + count;
  // The first nanosecond at which `target` pulses have begun.
  std::int64_t targetNanos =
      static_cast<std::int64_t>((static_cast<__int128>(target) * 1000000000 + 31468) / 31469);
  if (m.clock.virtualTime) {
    if (targetNanos > m.clock.virtualNanos) m.clock.virtualNanos = targetNanos;
  } else {
    // Sleep through most of the wait and spin only through the last stretch,
    // which a sleep could overshoot: a unit of 0.8 ms stays a unit of 0.8 ms
    // without keeping a processor busy while art is drawn slowly.
    sleepShowing(m, m.clock.realStartNanos + targetNanos, 300'000);
  }
  waited(m);
}

void waitNanos(Machine& m, std::int64_t nanos) {
  if (nanos <= 0) return;
  if (m.clock.virtualTime) {
    m.clock.virtualNanos += nanos;
  } else {
    sleepShowing(m, hostNanos() + nanos, 0);
  }
  waited(m);
}

void idlePoll(Machine& m) {
  if (m.clock.virtualTime) {
    m.clock.virtualNanos += 1'000'000;
  } else {
    // A program that polls while it animates (a highlight running down a
    // list) keeps its pace; one that only waits for a key, with nothing
    // changing on the screen, gives the processor up for longer.
    bool animating = m.video.changeCount != m.clock.idleSeenChange;
    m.clock.idleSeenChange = m.video.changeCount;
    std::this_thread::sleep_for(std::chrono::microseconds(animating ? 1000 : 5000));
  }
  present(m);
}

void advanceVirtualClock(Machine& m, std::int64_t nanos) {
  if (m.clock.virtualTime && nanos > 0) m.clock.virtualNanos += nanos;
}

namespace {
// How early a deadline is set: far more than the rounding of the seconds
// it is computed from, far less than a poll.
constexpr std::int64_t kDeadlineLead = 1'000;
}  // namespace

std::int64_t deadlineAtSeconds(double seconds) {
  double nanos = std::floor(seconds * 1e9);
  if (nanos >= 9e18) return kNoDeadline;
  return static_cast<std::int64_t>(nanos) - kDeadlineLead;
}

std::int64_t nextTickDeadline(const Machine& m) {
  // Ticks count from midnight: the next one is at a whole multiple of the
  // tick length in the day, and the day starts over at midnight.
  double day = m.clock.startSecondsOfDay + machineSeconds(m);
  double dayStart = std::floor(day / 86400.0) * 86400.0;
  double next =
      std::min((std::floor((day - dayStart) * kTicksPerSecond) + 1) / kTicksPerSecond, 86400.0);
  return deadlineAtSeconds(dayStart + next - m.clock.startSecondsOfDay);
}

std::int64_t nextPictureDeadline(const Machine& m, std::int64_t interval) {
  return m.clock.virtualTime ? kNoDeadline : machineNanos(m) + interval;
}

void idleVirtualClock(Machine& m, std::int64_t until) {
  if (!m.clock.virtualTime) return;
  std::int64_t steps = 1;
  if (until != kNoDeadline && until > m.clock.virtualNanos)
    steps = std::max<std::int64_t>(
        1, (until - m.clock.virtualNanos + kIdlePollNanos - 1) / kIdlePollNanos);
  m.clock.virtualNanos += steps * kIdlePollNanos;
}

}  // namespace platform
