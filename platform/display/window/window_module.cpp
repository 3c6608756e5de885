// The one entry of the window module.
#include "platform/display/window/window_module.h"

#include "platform/display/window/window_front_end.h"

extern "C" platform::FrontEnd* vorlan_open_window_2(std::string* error) {
  return platform::openWindowFrontEnd(*error).release();
}
