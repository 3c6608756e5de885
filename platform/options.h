// The front-end options every program's main reads:
//   --display=headless|window|terminal  --script FILE  --snapshots DIR
//   --seed N  --machine KEY=VALUE (repeatable)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine_config.h"

namespace platform {

struct FrontEndOptions {
  std::string display;  // empty: choose from what the host offers
  std::string script;
  std::string snapshots;
  std::optional<std::uint32_t> seed;
  MachineConfig machine;
};

// Takes the front-end options out of argv; every other argument is returned
// in `rest` in order. A relative script or snapshot folder is made absolute
// from the current folder. Returns an error message, or an empty string.
std::string parseFrontEndOptions(int argc, char** argv, FrontEndOptions& options,
                                 std::vector<std::string>& rest);

// The lines --help prints about these options.
const char* frontEndOptionsHelp();

// Whether the arguments ask for the usage text (--help, -h) or the version
// (--version) rather than a run; the first such argument counts.
enum class InfoRequest { None, Help, Version };
InfoRequest findInfoRequest(const std::vector<std::string>& arguments);

// A mistake on the command line, said in one line on standard error:
// "PROGRAM: ERROR (try --help)", the error's control bytes shown as the
// screen shows them. The usage itself is left to --help, so that the
// mistake is not lost above it. Returns 2, the exit status of a usage error.
int usageError(const char* program, const std::string& error);

}  // namespace platform
