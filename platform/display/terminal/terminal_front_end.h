// The terminal front end: the machine in a text terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/front_end.h"

namespace platform {

// Takes over the terminal; on failure returns nothing and says why.
std::unique_ptr<FrontEnd> openTerminalFrontEnd(std::string& error);

}  // namespace platform
