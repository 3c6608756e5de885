#include "viewer/graphics/screen_saver.h"

#include <cmath>
#include <memory>
#include <random>

#include "platform/clock.h"
#include "viewer/console/mouse.h"

namespace vorlan {
namespace {

using platform::Machine;

constexpr std::int32_t kColourFirst = 320000;  // palette entry 32
constexpr std::int32_t kColourLast = 550000;   // palette entry 55
constexpr std::int32_t kColourStep = 800;      // 0.08 per frame

int randomCoordinate(Machine& m, int max) {
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  return static_cast<int>(std::floor(max * fraction(m.random))) + 1;
}

void moveEnd(int& x, int& y, int& dx, int& dy, int maxX, int maxY) {
  x += dx;
  y += dy;
  // Four separate tests, as the line has always bounced: x high, y high,
  // x low, y low.
  if (x > maxX) dx = -dx;
  if (y > maxY) dy = -dy;
  if (x < 2) dx = -dx;
  if (y < 2) dy = -dy;
}

// The current line becomes the newest of the history.
void remember(SaverState& s) {
  for (int i = kSaverHistory - 1; i > 0; --i) {
    s.historyX1[i] = s.historyX1[i - 1];
    s.historyY1[i] = s.historyY1[i - 1];
    s.historyX2[i] = s.historyX2[i - 1];
    s.historyY2[i] = s.historyY2[i - 1];
  }
  s.historyX1[0] = s.x1;
  s.historyY1[0] = s.y1;
  s.historyX2[0] = s.x2;
  s.historyY2[0] = s.y2;
}

// The colour walks on and both ends move.
void moveOn(SaverState& s) {
  s.colour += kColourStep;
  if (s.colour > kColourLast) s.colour = kColourFirst;
  moveEnd(s.x1, s.y1, s.dx1, s.dy1, s.maxX, s.maxY);
  moveEnd(s.x2, s.y2, s.dx2, s.dy2, s.maxX, s.maxY);
}

}  // namespace

std::int64_t saverStepsDue(std::int64_t elapsedNanos) {
  if (elapsedNanos <= 0) return 1;
  return (elapsedNanos + kSaverStepNanos - 1) / kSaverStepNanos + 1;
}

SaverState startSaver(Machine& m, int maxX, int maxY) {
  SaverState s;
  s.maxX = maxX;
  s.maxY = maxY;
  s.x1 = randomCoordinate(m, maxX);
  s.y1 = randomCoordinate(m, maxY);
  s.x2 = randomCoordinate(m, maxX);
  s.y2 = randomCoordinate(m, maxY);
  return s;
}

void saverFrame(Machine& m, SvgaKit& kit, SaverState& s) {
  remember(s);
  int last = kSaverHistory - 1;
  // Until the history is full this erases the point (0, 0).
  svgaDrawLine(m, kit, kDrawSet, 0, s.historyX1[last], s.historyY1[last], s.historyX2[last],
               s.historyY2[last]);
  int colour = (s.colour + 5000) / 10000;
  svgaDrawLine(m, kit, kDrawSet, colour, s.x1, s.y1, s.x2, s.y2);
  moveOn(s);
}

void saverSteps(Machine& m, SvgaKit& kit, SaverState& s, std::int64_t steps) {
  // Each line is erased kSaverHistory - 1 steps after it was drawn, on a
  // screen that started black, so all the screen shows are the lines of the
  // history, and what it shows after many steps depends only on the last
  // kSaverHistory of them. A long run blacks out the history's lines, moves
  // the line on without drawing, and draws those last steps.
  if (steps > 2 * kSaverHistory) {
    for (int i = 0; i < kSaverHistory; ++i)
      svgaDrawLine(m, kit, kDrawSet, 0, s.historyX1[i], s.historyY1[i], s.historyX2[i],
                   s.historyY2[i]);
    for (; steps > 2 * kSaverHistory; --steps) moveOn(s);
    // The erasing of the steps drawn below needs the lines before them.
    for (; steps > kSaverHistory; --steps) {
      remember(s);
      moveOn(s);
    }
  }
  for (; steps > 0; --steps) saverFrame(m, kit, s);
}

void screenSaver(Machine& m, SvgaKit& kit, const ResolutionList& list, int mousePresent) {
  int maxX = 0, maxY = 0;
  switch (list.count) {
    case 0: return;
    case 5:
      svgaSetMode1024x768(m, kit);
      maxX = 1023;
      maxY = 767;
      break;
    case 4:
      svgaSetMode800x600(m, kit);
      maxX = 799;
      maxY = 599;
      break;
    case 2:
    case 3:
      svgaSetMode640x480(m, kit);
      maxX = 639;
      maxY = 479;
      break;
    default: break;  // no picture mode: nothing is seen, the saver still waits
  }
  // The history lives only while the saver runs.
  auto state = std::make_unique<SaverState>(startSaver(m, maxX, maxY));
  // The line moves a step per millisecond of machine time, the pace it has
  // always had polling the keyboard between steps. The steps due are drawn
  // together once per picture of the display: no one could see them sooner.
  const std::int64_t start = platform::machineNanos(m);
  std::int64_t drawn = 0;
  KeyCode key;
  while (key.empty()) {
    const std::int64_t due = saverStepsDue(platform::machineNanos(m) - start);
    saverSteps(m, kit, *state, due - drawn);
    drawn = due;
    key = readKeyOrClick(m, mousePresent, platform::nextPictureDeadline(m, kSaverFrameNanos));
  }
  svgaSetTextMode(m, kit);
}

}  // namespace vorlan
