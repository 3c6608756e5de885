#include "platform/display/window/window_front_end.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/display/window/sdl_window.h"

namespace platform {
namespace {

// When no display server answers, SDL falls back on a video driver that
// shows nothing (offscreen, dummy) and reports success: the program would
// run in a window no one can see, waiting for keys that cannot come. Those
// drivers are only for whoever asks for them by name in SDL_VIDEODRIVER.
bool invisibleWindow() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  std::string_view name = driver;
  return name == "offscreen" || name == "dummy";
}

// With no Wayland desktop named, SDL would still knock on one, and the
// Wayland library would print its own complaint ("XDG_RUNTIME_DIR is
// invalid ...") ahead of ours. So SDL is offered its drivers without that
// one, unless the user names the drivers.
void leaveOutWaylandWithoutADesktop() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (name == "wayland") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

std::string displayNames() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    if (!names.empty()) names += ", ";
    names += std::string(variable) + "=" + value;
  }
  return names.empty() ? "no DISPLAY or WAYLAND_DISPLAY" : names;
}

}  // namespace

std::unique_ptr<FrontEnd> openWindowFrontEnd(std::string& error) {
  WindowSettings settings;
  // The desktop names the window after the program the user started.
  if (program_invocation_short_name && *program_invocation_short_name)
    settings.title = program_invocation_short_name;
  leaveOutWaylandWithoutADesktop();
  auto window = WindowFrontEnd::open(settings, error);
  if (window && invisibleWindow()) {
    window.reset();
    error = "cannot open a window: no display server answers (" + displayNames() + ")";
  }
  return window;
}

}  // namespace platform
