// The window front end: the machine in a desktop window (SDL2).
#pragma once

#include <memory>
#include <string>

#include "platform/front_end.h"

namespace platform {

// Opens the window; on failure returns nothing and says why.
std::unique_ptr<FrontEnd> openWindowFrontEnd(std::string& error);

}  // namespace platform
