#include "viewer/render/state/art_pace.h"

#include "platform/clock.h"
#include "viewer/console/console.h"

namespace vorlan {
namespace {

// A line that fell this far behind (the viewer waited for a key) does not
// rush the characters it missed.
constexpr std::int64_t kIdleLineNanos = 100'000'000;

}  // namespace

void waitForLine(platform::Machine& m, ModemPace& pace, std::int64_t characterNanos) {
  std::int64_t now = platform::machineNanos(m);
  if (pace.due < 0 || now - pace.due > kIdleLineNanos) pace.due = now;
  pace.due += characterNanos;
  if (pace.due > now) platform::waitNanos(m, pace.due - now);
}

void waitCharacter(platform::Machine& m, ModemPace& line, const CharacterWait& wait) {
  if (wait.units > 0)
    retraceDelay(m, wait.units);
  else if (wait.lineNanos > 0)
    waitForLine(m, line, wait.lineNanos);
}

}  // namespace vorlan
