#include "platform/display/window/host_pointer.h"

#include "platform/mouse_driver.h"
#include "platform/video_bios.h"

namespace platform {

bool HostPointer::news(const Machine& m, const Rect& picture) const {
  if (buttons_.pending()) return true;
  if (!known_) return false;
  PointerSpace space{isTextMode(m.video.mode), textColumns(m)};
  return !delivered_ || hostToDriver(x_, y_, picture, space) != lastPoint_;
}

void HostPointer::deliver(Machine& m, const Rect& picture) {
  if (!known_ && !buttons_.pending()) return;
  DriverPoint p = lastPoint_;
  if (known_) {
    PointerSpace space{isTextMode(m.video.mode), textColumns(m)};
    p = hostToDriver(x_, y_, picture, space);
  }
  int buttons = buttons_.pending() ? buttons_.deliver() : lastButtons_;
  // Only real changes reach the driver: each one marks the picture changed.
  if (delivered_ && p == lastPoint_ && buttons == lastButtons_) return;
  setHostMouse(m, p.x, p.y, buttons);
  delivered_ = true;
  lastPoint_ = p;
  lastButtons_ = buttons;
}

}  // namespace platform
