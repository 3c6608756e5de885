// The window front end is a module of its own (see module_loader.h): SDL2
// and the desktop's libraries come in only when a window opens.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/front_end.h"

namespace platform {

inline constexpr const char* kWindowModuleFile = "vorlan-window.so";
inline constexpr const char* kWindowModuleEntry = "vorlan_open_window_2";
// The module's entry: openWindowFrontEnd (the module loader has checked that
// the module comes from the program's own build). The caller owns the front
// end returned.
using OpenWindowEntry = FrontEnd* (*)(std::string* error);

// Loads the module and opens the window; on failure returns nothing and
// says why (no module, no SDL2, no display server).
std::unique_ptr<FrontEnd> loadWindowFrontEnd(std::string& error);

}  // namespace platform
