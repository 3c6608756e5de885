#include "platform/display/terminal/terminal_front_end.h"

namespace platform {

std::unique_ptr<FrontEnd> openTerminalFrontEnd(std::string& error) {
  error = "the terminal front end is not built yet; use --display=headless";
  return nullptr;
}

}  // namespace platform
