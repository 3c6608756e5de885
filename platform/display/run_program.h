// Runs one program on a fresh machine shown by the chosen front end, and
// brings the screen or terminal back however the program ends.
#pragma once

#include <functional>
#include <string>

#include "platform/machine.h"
#include "platform/options.h"

namespace platform {

// Returns the process exit status. `programName` prefixes error messages.
int runProgram(const char* programName, const FrontEndOptions& options,
               const std::function<void(Machine&)>& program);

}  // namespace platform
