#include "platform/display/window/window_layout.h"

#include <algorithm>

namespace platform {

Rect fitFourByThree(int areaWidth, int areaHeight) {
  if (areaWidth <= 0 || areaHeight <= 0) return {};
  Rect r;
  // Width-limited when the area is wider than 4:3 would need.
  if (static_cast<std::int64_t>(areaWidth) * 3 > static_cast<std::int64_t>(areaHeight) * 4) {
    r.h = areaHeight;
    r.w = static_cast<int>(static_cast<std::int64_t>(areaHeight) * 4 / 3);
  } else {
    r.w = areaWidth;
    r.h = static_cast<int>(static_cast<std::int64_t>(areaWidth) * 3 / 4);
  }
  r.w = std::max(r.w, 1);
  r.h = std::max(r.h, 1);
  r.x = (areaWidth - r.w) / 2;
  r.y = (areaHeight - r.h) / 2;
  return r;
}

DriverPoint hostToDriver(int hostX, int hostY, const Rect& picture, const PointerSpace& space) {
  if (picture.w <= 0 || picture.h <= 0) return {};
  std::int64_t dx = std::clamp(hostX - picture.x, 0, picture.w - 1);
  std::int64_t dy = std::clamp(hostY - picture.y, 0, picture.h - 1);
  DriverPoint p;
  p.x = static_cast<int>(dx * 640 / picture.w);
  p.y = static_cast<int>(dy * 200 / picture.h);
  if (space.text) {
    int cellWidth = space.cols <= 40 ? 16 : 8;
    p.x -= p.x % cellWidth;
    p.y -= p.y % 8;
  }
  return p;
}

BlinkPhase blinkPhaseAt(std::int64_t nanos) {
  if (nanos < 0) nanos = 0;
  return BlinkPhase{(nanos / kCharBlinkNanos) % 2 == 0, (nanos / kCursorBlinkNanos) % 2 == 0};
}

std::int64_t nanosToNextBlink(std::int64_t nanos) {
  if (nanos < 0) nanos = 0;
  return std::min(kCharBlinkNanos - nanos % kCharBlinkNanos,
                  kCursorBlinkNanos - nanos % kCursorBlinkNanos);
}

void ButtonLatch::press(int bit) {
  held_ |= bit;
  fresh_ |= bit;
  deferred_ &= ~bit;
}

void ButtonLatch::release(int bit) {
  held_ &= ~bit;
  if (fresh_ & bit) deferred_ |= bit;
}

int ButtonLatch::deliver() {
  int out = held_ | deferred_;
  fresh_ = 0;
  deferred_ = 0;
  reported_ = out;
  return out;
}

std::int64_t FramePacer::wait(std::int64_t now) const {
  return ready(now) ? 0 : gap_ - (now - last_);
}

}  // namespace platform
