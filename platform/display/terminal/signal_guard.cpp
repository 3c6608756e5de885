#include "platform/display/terminal/signal_guard.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace platform::signal_guard {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kOtherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// Everything here is read by handlers, so it is plain data set before the
// handlers are installed.
struct State {
  int fd = -1;
  termios saved{};
  termios raw{};
  char restore[256]{};
  std::size_t restoreLength = 0;
  char reenter[256]{};
  std::size_t reenterLength = 0;
  struct sigaction previous[NSIG] {};
  bool installed = false;
};
State state;

volatile std::sig_atomic_t endRequest = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t resumed = 0;

void writeAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(state.fd, bytes, length);
    if (n <= 0) return;  // a gone terminal takes nothing more
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void giveBack() {
  writeAll(state.restore, state.restoreLength);
  tcsetattr(state.fd, TCSAFLUSH, &state.saved);
}

void onEnd(int sig) {
  if (endRequest == 0 || sig != SIGINT) endRequest = sig;
}
void onResize(int) { resized = 1; }

void onStop(int) {
  int saved = errno;
  giveBack();
  // Stop as the user asked; SIGCONT brings us back here.
  ::kill(::getpid(), SIGSTOP);
  errno = saved;
}

void onContinue(int) {
  int saved = errno;
  tcsetattr(state.fd, TCSAFLUSH, &state.raw);
  writeAll(state.reenter, state.reenterLength);
  resumed = 1;
  resized = 1;
  errno = saved;
}

void onCrash(int sig) {
  giveBack();
  // The handler was installed with SA_RESETHAND: the signal now ends the
  // process the usual way (core dump included).
  ::raise(sig);
}

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, &state.previous[sig]);
}

std::size_t copyInto(char* dest, std::size_t capacity, std::string_view text) {
  std::size_t n = std::min(capacity, text.size());
  std::memcpy(dest, text.data(), n);
  return n;
}

}  // namespace

void install(int fd, const termios& saved, std::string_view restore, std::string_view reenter,
             const termios& raw) {
  state.fd = fd;
  state.saved = saved;
  state.raw = raw;
  state.restoreLength = copyInto(state.restore, sizeof state.restore, restore);
  state.reenterLength = copyInto(state.reenter, sizeof state.reenter, reenter);
  endRequest = 0;
  resized = 0;
  resumed = 0;
  // No SA_RESTART: a poll() in progress returns, so the request is seen at once.
  for (int sig : kEndSignals) handle(sig, onEnd, 0);
  for (int sig : kCrashSignals) handle(sig, onCrash, SA_RESETHAND | SA_NODEFER);
  handle(SIGWINCH, onResize, 0);
  handle(SIGTSTP, onStop, 0);
  handle(SIGCONT, onContinue, 0);
  state.installed = true;
}

void uninstall() {
  if (!state.installed) return;
  for (int sig : kEndSignals) sigaction(sig, &state.previous[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &state.previous[sig], nullptr);
  for (int sig : kOtherSignals) sigaction(sig, &state.previous[sig], nullptr);
  state.installed = false;
}

int takeEndRequest() {
  int sig = endRequest;
  endRequest = 0;
  return sig;
}

bool takeResized() {
  bool r = resized != 0;
  resized = 0;
  return r;
}

bool takeResumed() {
  bool r = resumed != 0;
  resumed = 0;
  return r;
}

}  // namespace platform::signal_guard
