// The window front end itself. SDL stays behind this header: only the
// front end's own sources, its tests and its benchmark see this class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/raster.h"
#include "platform/display/window/window_layout.h"
#include "platform/frame.h"
#include "platform/front_end.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

struct WindowSettings {
  std::string title = "PC";
  int width = 0;        // window size; 0 chooses a 4:3 size that fits the desktop
  int height = 0;
  bool hidden = false;  // no window on the desktop (tests, benchmarks)
  bool software = false;  // the software renderer rather than the host's choice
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
  void waitForInput(Machine& m) override;
  void present(Machine& m) override;
  void tone(double frequency, double seconds) override;
  void finish(Machine& m) override;

  struct Stats {
    std::uint64_t captures = 0;  // frames taken from the machine
    std::uint64_t uploads = 0;   // pictures rasterised and sent to a texture
    std::uint64_t presents = 0;  // pictures put on the window
  };
  const Stats& stats() const { return stats_; }
  bool audioOpen() const { return audioDevice_ != 0; }
  // The picture's place in the window's own pixels.
  Rect pictureRect() const;
  // What the window shows now (its whole area), read back from the renderer.
  RgbImage readBack() const;
  // Handles one host event as if it had come from the desktop.
  void handleEvent(Machine& m, const SDL_Event& event);

 private:
  WindowFrontEnd() = default;
  std::int64_t now() const;
  void drainEvents(Machine& m);
  void deliverMouse(Machine& m);
  void throwIfClosed() const;
  // Puts the machine's picture on the window if it changed and may go out.
  // Returns the nanoseconds until it should be looked at again.
  std::int64_t show(Machine& m, bool force);
  bool uploadVariant(int variant);
  void toggleFullScreen();

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::array<SDL_Texture*, 4> textures_{};  // one per (blink shown, cursor shown)
  std::array<bool, 4> textureCurrent_{};
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  std::uint32_t audioDevice_ = 0;
  int audioRate_ = 0;

  Frame frame_;
  bool haveFrame_ = false;
  bool frameBlinks_ = false;      // a blinking character is on the screen
  bool frameHasCursor_ = false;   // the cursor is visible and on the screen
  std::uint64_t shownChangeCount_ = 0;
  int shownVariant_ = -1;
  bool redraw_ = true;            // the window needs painting again (exposed, resized)
  FramePacer pacer_{1'000'000'000LL / 60};
  bool fullScreen_ = false;
  bool closeRequested_ = false;
  bool hostCursorShown_ = true;

  // The pointer as the host last reported it, in window coordinates.
  bool pointerKnown_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
  ButtonLatch buttons_;
  bool mouseDelivered_ = false;
  DriverPoint lastDriverPoint_;
  int lastDriverButtons_ = 0;

  Stats stats_;
};

}  // namespace platform
