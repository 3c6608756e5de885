#include "platform/display/window/window_front_end.h"

namespace platform {

std::unique_ptr<FrontEnd> openWindowFrontEnd(std::string& error) {
  error = "the window front end is not built yet; use --display=headless";
  return nullptr;
}

}  // namespace platform
