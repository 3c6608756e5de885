// The PC speaker as heard through a sound card: a square wave.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Signed 16-bit mono samples of a tone. A frequency the sample rate cannot
// carry (zero, negative, above half the rate) gives silence of that length;
// a length is never taken beyond `maxSeconds`.
std::vector<std::int16_t> squareWave(double frequency, double seconds, int sampleRate,
                                     std::int16_t amplitude, double maxSeconds = 10.0);

}  // namespace platform
