// The window front end itself. SDL stays behind this header: only the
// front end's own sources, its tests and its benchmark see this class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/raster.h"
#include "platform/display/window/host_pointer.h"
#include "platform/display/window/picture.h"
#include "platform/display/window/window_layout.h"
#include "platform/frame.h"
#include "platform/front_end.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform {

struct WindowSettings {
  std::string title = "PC";
  int width = 0;  // window size; 0 chooses a 4:3 size that fits the desktop
  int height = 0;
  bool hidden = false;  // no window on the desktop (tests, benchmarks)
  bool audio = true;
  // Host time in nanoseconds; empty means the steady clock.
  std::function<std::int64_t()> clock;
};

class WindowFrontEnd : public FrontEnd {
 public:
  // SDL must not be running yet; it is shut down again with the window.
  static std::unique_ptr<WindowFrontEnd> open(const WindowSettings& settings, std::string& error);
  ~WindowFrontEnd() override;
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  bool realTime() const override { return true; }
  void pumpInput(Machine& m) override;
  void waitForInput(Machine& m, std::int64_t deadline) override;
  void present(Machine& m) override;
  void tone(double frequency, double seconds) override;
  void finish(Machine& m) override;

  struct Stats {
    std::uint64_t captures = 0;        // frames taken from the machine
    std::uint64_t rowsRasterised = 0;  // pixel rows of the picture drawn anew
    std::uint64_t presents = 0;        // updates sent to the desktop
    std::uint64_t rowsSent = 0;        // window rows in them
  };
  Stats stats() const;
  bool audioOpen() const { return audioDevice_ != 0; }
  // The picture's place in the window's own pixels.
  Rect pictureRect() const;
  // What the window shows now (its whole area).
  RgbImage readBack() const;
  SDL_Window* sdlWindow() const { return window_; }
  // Handles one host event as if it had come from the desktop.
  void handleEvent(Machine& m, const SDL_Event& event);

 private:
  WindowFrontEnd() = default;
  std::int64_t now() const;
  void drainEvents(Machine& m);
  void throwIfClosed() const;
  // Puts the machine's picture on the window if it changed and may go out.
  // Returns the nanoseconds until it should be looked at again.
  std::int64_t show(Machine& m, bool force);
  // Scales the picture's rows into the window and sends them to the desktop;
  // everything when `whole`.
  void paint(RowSpan rows, bool whole);
  void toggleFullScreen();

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  // The picture is scaled here first when the window's pixels are not
  // 32-bit XRGB, then converted by SDL.
  SDL_Surface* staging_ = nullptr;
  std::uint32_t audioDevice_ = 0;
  int audioRate_ = 0;

  Picture picture_;
  std::uint64_t shownChangeCount_ = 0;
  bool charsOn_ = true;
  bool cursorOn_ = false;
  bool redraw_ = true;  // the window needs painting again (exposed, resized)
  FramePacer pacer_{1'000'000'000LL / 60};
  bool fullScreen_ = false;
  bool closeRequested_ = false;
  bool hostCursorShown_ = true;

  // The pointer as the host last reported it, in window coordinates.
  HostPointer pointer_;
  float wheelRest_ = 0;  // wheel movement short of a whole click

  Stats stats_;
};

}  // namespace platform
