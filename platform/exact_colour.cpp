#include "platform/exact_colour.h"

#include "platform/text_attribute.h"

namespace platform {
namespace {

// The levels of the 256 colours' cube, and where each of its six steps
// begins: a component is nearest to level k from the midpoint below it on.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int nearestCubeStep(int v) {
  int step = 0;
  for (int k = 1; k < 6; ++k)
    if (v >
        (kCubeLevels[static_cast<std::size_t>(k - 1)] + kCubeLevels[static_cast<std::size_t>(k)]) /
            2)
      step = k;
  return step;
}

}  // namespace

int nearestVgaColour(Rgb rgb, int count) {
  int best = 0, bestDistance = -1;
  for (int i = 0; i < count && i < 16; ++i) {
    const int distance = rgbDistance(rgb, kVgaColours[static_cast<std::size_t>(i)]);
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

Rgb xtermColour(int n) {
  n &= 0xFF;
  if (n < 16) {
    const int pc = kAnsiColourOrder[static_cast<std::size_t>(n & 7)] | (n & 8);
    return kVgaColours[static_cast<std::size_t>(pc)];
  }
  if (n < 232) {
    const int i = n - 16;
    const auto level = [](int k) {
      return static_cast<Rgb>(kCubeLevels[static_cast<std::size_t>(k)]);
    };
    return level(i / 36) << 16 | level(i / 6 % 6) << 8 | level(i % 6);
  }
  const auto grey = static_cast<Rgb>(8 + 10 * (n - 232));
  return grey << 16 | grey << 8 | grey;
}

int nearestXtermColour(Rgb rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  const int cube = 16 + 36 * nearestCubeStep(r) + 6 * nearestCubeStep(g) + nearestCubeStep(b);
  // The nearest grey by the mean, then whichever of the two is nearer.
  const int mean = (r + g + b) / 3;
  const int greyStep = mean < 8 ? 0 : mean > 238 ? 23 : (mean - 8 + 5) / 10;
  const int grey = 232 + (greyStep > 23 ? 23 : greyStep);
  return rgbDistance(rgb, xtermColour(grey)) < rgbDistance(rgb, xtermColour(cube)) ? grey : cube;
}

}  // namespace platform
