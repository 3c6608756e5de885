// The web front end: the machine in a browser page, compiled with
// emscripten. The picture goes into the page's canvas, keys and the mouse
// come from its events, the speaker sounds through its audio. The page's
// script (web/index.html) does the browser's side; a wait hands control
// back to the browser (asyncify) so the page never stops answering.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/window/host_pointer.h"
#include "platform/display/window/picture.h"
#include "platform/display/window/window_layout.h"
#include "platform/front_end.h"

namespace platform {

class WebFrontEnd : public FrontEnd {
 public:
  WebFrontEnd() = default;
  bool realTime() const override { return true; }
  void pumpInput(Machine& m) override;
  void waitForInput(Machine& m, std::int64_t deadline) override;
  void present(Machine& m) override;
  void tone(double frequency, double seconds) override;
  void finish(Machine& m) override;

 private:
  void takeEvents(Machine& m);
  // Where the picture is, in the canvas's size on the page.
  Rect canvasArea() const;
  // Lets the browser run when the program has kept it waiting too long.
  void yieldIfDue();
  void throwIfEnded() const;
  // Puts the machine's picture on the canvas if it changed and may go out.
  // Returns the nanoseconds until it should be looked at again.
  std::int64_t show(Machine& m, bool force);

  Picture picture_;
  std::uint64_t shownChangeCount_ = 0;
  bool charsOn_ = true;
  bool cursorOn_ = false;
  FramePacer pacer_{1'000'000'000LL / 60};
  std::int64_t lastYield_ = 0;
  bool endRequested_ = false;

  // The pointer in the canvas's own pixels, and the canvas's size on the page.
  HostPointer pointer_;
  int areaWidth_ = 720, areaHeight_ = 400;
};

}  // namespace platform
