#include "platform/display/run_program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unistd.h>

#include "platform/cp437.h"
#include "platform/display/headless.h"
#include "platform/display/machine_run.h"
#include "platform/display/terminal/terminal_front_end.h"
#include "platform/display/window/window_module.h"

namespace platform {
namespace {

bool desktopAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

constexpr const char* kHeadlessHint =
    "run with --display=headless --script FILE --snapshots DIR to script it";

// No front end named: a window on a desktop, else the terminal the program
// was started from. When neither can be had, `error` says what stopped each.
std::unique_ptr<FrontEnd> openChosenFrontEnd(std::string& error) {
  std::string noWindow;
  if (desktopAvailable()) {
    auto window = loadWindowFrontEnd(noWindow);
    if (window) return window;
  } else {
    noWindow = "no desktop (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = noWindow + ", and no terminal to show the screen on; " + kHeadlessHint;
    return nullptr;
  }
  std::string noTerminal;
  auto terminal = openTerminalFrontEnd(noTerminal);
  if (!terminal) error = noWindow + "; " + noTerminal;
  return terminal;
}

std::unique_ptr<FrontEnd> openFrontEnd(const FrontEndOptions& options, std::string& error,
                                       HeadlessFrontEnd*& headless) {
  const std::string& display = options.display;
  if (display.empty()) return openChosenFrontEnd(error);
  if (display == "headless") {
    auto h = openHeadless(options.script, options.snapshots, error);
    headless = h.get();
    return h;
  }
  if (display == "window") return loadWindowFrontEnd(error);
  if (display == "terminal") return openTerminalFrontEnd(error);
  error = "unknown display '" + display + "'; " + kHeadlessHint;
  return nullptr;
}

// A message on stderr as one line, whatever the text holds: names in it
// show their control bytes as the screen would.
void printProblem(const char* programName, std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "%s: %s\n", programName, platform::visibleOnTerminal(text).c_str());
}

}  // namespace

int runProgram(const char* programName, const FrontEndOptions& options,
               const std::function<void(Machine&)>& program) {
  std::string error;
  HeadlessFrontEnd* headless = nullptr;
  std::unique_ptr<FrontEnd> frontEnd = openFrontEnd(options, error, headless);
  if (!frontEnd) {
    printProblem(programName, error);
    return 2;
  }
  std::string failure;
  int status = runOnFrontEnd(*frontEnd, options, program, failure);
  std::vector<std::string> problems;
  if (headless) problems = headless->problems();
  const std::vector<std::string> notes = frontEnd->notes();
  frontEnd.reset();  // the screen or terminal is restored here
  for (const auto& n : notes) printProblem(programName, n);
  for (const auto& p : problems) printProblem(programName, p);
  if (!failure.empty()) printProblem(programName, failure);
  if (!problems.empty() && status == 0) status = 1;
  return status;
}

}  // namespace platform
