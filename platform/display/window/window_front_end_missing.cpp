#include "platform/display/window/window_front_end.h"

namespace platform {

std::unique_ptr<FrontEnd> openWindowFrontEnd(std::string& error) {
  error = "this build has no window support (SDL2 was not found); use --display=terminal";
  return nullptr;
}

}  // namespace platform
