// One program on a fresh machine shown by a front end that is already open:
// the part of a run every host shares, the desktop's runProgram and the web
// page alike.
#pragma once

#include <functional>
#include <string>

#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/options.h"

namespace platform {

// Runs `program` to its end and returns its exit status. A failure of the
// host comes back in `failure` (status 1), to be said once the screen is back.
int runOnFrontEnd(FrontEnd& frontEnd, const FrontEndOptions& options,
                  const std::function<void(Machine&)>& program, std::string& failure);

}  // namespace platform
