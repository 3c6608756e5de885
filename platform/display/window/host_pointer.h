// The host's pointer and buttons on their way to the mouse driver, for the
// front ends that show the picture in an area of their own (the window, the
// web page's canvas).
#pragma once

#include "platform/display/window/window_layout.h"
#include "platform/machine.h"

namespace platform {

class HostPointer {
 public:
  // The pointer moved to (x, y), in the area's own coordinates.
  void moveTo(int x, int y) {
    known_ = true;
    x_ = x;
    y_ = y;
  }
  void press(int bit) { buttons_.press(bit); }
  void release(int bit) { buttons_.release(bit); }
  // Whether the pointer or the buttons changed since the program was told,
  // with the picture at `picture` in the area.
  bool news(const Machine& m, const Rect& picture) const;
  // Tells the mouse driver what changed; a quick click reaches the program
  // held at one poll and let go at the next.
  void deliver(Machine& m, const Rect& picture);

 private:
  bool known_ = false;
  int x_ = 0, y_ = 0;
  ButtonLatch buttons_;
  bool delivered_ = false;
  DriverPoint lastPoint_;
  int lastButtons_ = 0;
};

}  // namespace platform
