// The idle screen saver: a line bouncing around an SVGA screen, trailing a
// fading history of 150 lines, until a key or a mouse button.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "viewer/graphics/hardware.h"
#include "viewer/graphics/svga_kit.h"

namespace vorlan {

inline constexpr int kSaverHistory = 150;
// The line's pace: a step each millisecond.
inline constexpr std::int64_t kSaverStepNanos = 1'000'000;
// How often the saver wakes to draw the steps due: one refresh of the
// display, 525 scan lines.
inline constexpr std::int64_t kSaverFrameNanos = 525 * 1'000'000'000LL / 31469;

// Everything the saver moves, so one frame can be stepped on its own.
struct SaverState {
  int maxX = 0;
  int maxY = 0;
  // Entry 0 is the newest line drawn, entry 149 the oldest.
  std::array<int, kSaverHistory> historyX1{}, historyY1{}, historyX2{}, historyY2{};
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int dx1 = 1, dy1 = 1, dx2 = -1, dy2 = -1;
  std::int32_t colour = 320000;  // ten-thousandths: 32.0000
};

// Picks the starting line at random within maxX x maxY.
SaverState startSaver(platform::Machine& m, int maxX, int maxY);
// One frame: remember the line, erase the oldest, draw the current one in the
// walking colour, move both ends.
void saverFrame(platform::Machine& m, SvgaKit& kit, SaverState& state);
// `steps` frames, leaving the screen and the state as many saverFrame calls
// would; a long run costs no more than a few hundred frames.
void saverSteps(platform::Machine& m, SvgaKit& kit, SaverState& state, std::int64_t steps);

// How many steps the line has made `elapsedNanos` after the saver started:
// the first at once, then one a millisecond, each drawn before the poll of
// its moment.
std::int64_t saverStepsDue(std::int64_t elapsedNanos);

// Runs the saver in the largest mode the resolution list allows (count 1:
// no mode, nothing drawn, still until a key), then sets text mode 3. The key
// that ended it is consumed. The caller brings its own text-screen record
// back to 80-column text afterwards.
void screenSaver(platform::Machine& m, SvgaKit& kit, const ResolutionList& list, int mousePresent);

}  // namespace vorlan
