#include "platform/display/window/window_layout.h"

#include <algorithm>

namespace platform {

namespace {

// The largest rectangle of shape wide:high centred in the area.
Rect fitShape(int areaWidth, int areaHeight, std::int64_t wide, std::int64_t high) {
  if (areaWidth <= 0 || areaHeight <= 0 || wide <= 0 || high <= 0) return {};
  Rect r;
  // Width-limited when the area is wider than the shape would need.
  if (areaWidth * high > areaHeight * wide) {
    r.h = areaHeight;
    r.w = static_cast<int>(areaHeight * wide / high);
  } else {
    r.w = areaWidth;
    r.h = static_cast<int>(areaWidth * high / wide);
  }
  r.w = std::max(r.w, 1);
  r.h = std::max(r.h, 1);
  r.x = (areaWidth - r.w) / 2;
  r.y = (areaHeight - r.h) / 2;
  return r;
}

}  // namespace

Rect fitFourByThree(int areaWidth, int areaHeight) { return fitShape(areaWidth, areaHeight, 4, 3); }

Rect fitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight,
                bool squarePixels) {
  if (!squarePixels || pictureWidth <= 0 || pictureHeight <= 0)
    return fitFourByThree(areaWidth, areaHeight);
  return fitShape(areaWidth, areaHeight, pictureWidth, pictureHeight);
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
