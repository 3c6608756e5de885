#include "platform/display/run_program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "platform/clock.h"
#include "platform/display/headless.h"
#include "platform/display/terminal/terminal_front_end.h"
#include "platform/display/window/window_front_end.h"

namespace platform {
namespace {

bool desktopAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::unique_ptr<FrontEnd> openFrontEnd(const FrontEndOptions& options, std::string& error,
                                       HeadlessFrontEnd*& headless) {
  std::string display = options.display;
  if (display.empty()) {
    if (desktopAvailable()) {
      std::string windowError;
      auto window = openWindowFrontEnd(windowError);
      if (window) return window;
    }
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) display = "terminal";
  }
  if (display == "headless") {
    auto h = openHeadless(options.script, options.snapshots, error);
    headless = h.get();
    return h;
  }
  if (display == "window") return openWindowFrontEnd(error);
  if (display == "terminal") return openTerminalFrontEnd(error);
  error = "no desktop and no terminal to show the screen on; run with "
          "--display=headless --script FILE --snapshots DIR to script it";
  return nullptr;
}

}  // namespace

int runProgram(const char* programName, const FrontEndOptions& options,
               const std::function<void(Machine&)>& program) {
  std::string error;
  HeadlessFrontEnd* headless = nullptr;
  std::unique_ptr<FrontEnd> frontEnd = openFrontEnd(options, error, headless);
  if (!frontEnd) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return 2;
  }
  auto machine = std::make_unique<Machine>();
  powerOn(*machine, options.machine);
  if (options.seed) machine->random.seed(*options.seed);
  machine->frontEnd = frontEnd.get();
  if (frontEnd->realTime()) useRealClock(*machine);

  int status = 0;
  std::string failure;
  try {
    program(*machine);
    frontEnd->finish(*machine);
  } catch (const ProgramEnd& end) {
    if (!end.bySession) frontEnd->finish(*machine);
    status = end.status;
  } catch (const HostFailure& f) {
    failure = f.message;
    status = 1;
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
    status = 1;
  }
  std::vector<std::string> problems;
  if (headless) problems = headless->problems();
  machine->frontEnd = nullptr;
  frontEnd.reset();  // the screen or terminal is restored here
  for (const auto& p : problems) std::fprintf(stderr, "%s: %s\n", programName, p.c_str());
  if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", programName, failure.c_str());
  if (!problems.empty() && status == 0) status = 1;
  return status;
}

}  // namespace platform
