#include "platform/display/window/square_wave.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<std::int16_t> squareWave(double frequency, double seconds, int sampleRate,
                                     std::int16_t amplitude, double maxSeconds) {
  if (sampleRate <= 0 || !(seconds > 0)) return {};
  seconds = std::min(seconds, maxSeconds);
  auto count = static_cast<std::size_t>(std::llround(seconds * sampleRate));
  std::vector<std::int16_t> samples(count, 0);
  if (!(frequency > 0) || frequency * 2 > sampleRate) return samples;
  for (std::size_t i = 0; i < count; ++i) {
    // Position within the period, from the sample's start time; exact over
    // long tones as it is not accumulated.
    double cycles = static_cast<double>(i) * frequency / sampleRate;
    double fraction = cycles - std::floor(cycles);
    samples[i] = fraction < 0.5 ? amplitude : static_cast<std::int16_t>(-amplitude);
  }
  return samples;
}

}  // namespace platform
