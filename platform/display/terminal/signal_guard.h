// Signals while the terminal is ours. This is the one place in the program
// with process-wide state, because a signal handler can reach nothing else:
// flags for the front end to pick up at its next poll, and what a crashing
// process must write to give the terminal back.
#pragma once

#include <string_view>

#include <termios.h>

namespace platform::signal_guard {

// Takes SIGTERM, SIGHUP and SIGINT as requests to end, SIGWINCH as a
// resize, SIGTSTP and SIGCONT as a suspension; a crash signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT) gives the terminal back through
// `fd` (writing `restore`, then the saved modes) and lets the signal go on
// to end the process as it would have. Only one guard at a time.
void install(int fd, const termios& saved, std::string_view restore, std::string_view reenter,
             const termios& raw);
// Puts the previous handlers back.
void uninstall();

// The end request received since the last call (a signal number), or 0.
int takeEndRequest();
bool takeResized();
// The process was stopped and has been continued: the modes were put back
// by the handler, but the screen must be drawn again.
bool takeResumed();

}  // namespace platform::signal_guard
