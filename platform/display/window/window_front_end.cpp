#include "platform/display/window/window_front_end.h"

#include <cerrno>

#include "platform/display/window/sdl_window.h"

namespace platform {

std::unique_ptr<FrontEnd> openWindowFrontEnd(std::string& error) {
  WindowSettings settings;
  // The desktop names the window after the program the user started.
  if (program_invocation_short_name && *program_invocation_short_name)
    settings.title = program_invocation_short_name;
  return WindowFrontEnd::open(settings, error);
}

}  // namespace platform
