// The one entry of the window module.
#include "platform/display/window/window_module.h"

#include "platform/display/window/window_front_end.h"

extern "C" platform::FrontEnd* vorlan_open_window_1(std::size_t machineSize, std::string* error) {
  if (machineSize != sizeof(platform::Machine)) {
    *error = "the window module belongs to another build of this program";
    return nullptr;
  }
  return platform::openWindowFrontEnd(*error).release();
}
