#include "platform/speaker.h"

#include "platform/clock.h"
#include "platform/front_end.h"

namespace platform {

void playTone(Machine& m, double frequency, double seconds) {
  m.speaker.played.push_back(Tone{machineSeconds(m), frequency, seconds});
  if (m.frontEnd) m.frontEnd->tone(frequency, seconds);
  waitNanos(m, static_cast<std::int64_t>(seconds * 1e9));
}

}  // namespace platform
