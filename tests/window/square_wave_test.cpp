// The speaker's square wave.
#include <gtest/gtest.h>

#include "platform/display/window/square_wave.h"

namespace platform {
namespace {

int signChanges(const std::vector<std::int16_t>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    if ((s[i] > 0) != (s[i - 1] > 0)) ++n;
  return n;
}

TEST(SquareWave, HasTheToneFrequencyAndLength) {
  for (double frequency : {100.0, 440.0, 3140.0}) {
    auto s = squareWave(frequency, 0.5, 44100, 1000);
    ASSERT_EQ(s.size(), 22050u);
    // Two edges per period: a 0.5 s tone of f Hz has about f edges.
    EXPECT_NEAR(signChanges(s), frequency, 2) << frequency;
    for (auto v : s) ASSERT_TRUE(v == 1000 || v == -1000);
  }
}

TEST(SquareWave, ToneTheCardCannotCarryIsSilence) {
  for (double frequency : {0.0, -5.0, 30000.0}) {
    auto s = squareWave(frequency, 0.1, 44100, 1000);
    EXPECT_EQ(s.size(), 4410u);
    EXPECT_EQ(signChanges(s), 0) << frequency;
    EXPECT_EQ(s.front(), 0);
  }
  EXPECT_TRUE(squareWave(440, 0, 44100, 1000).empty());
  EXPECT_EQ(squareWave(440, 3600, 1000, 1000, 2.0).size(), 2000u);  // capped
}

}  // namespace
}  // namespace platform
