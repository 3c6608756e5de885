#include "platform/display/terminal/terminal_session.h"

#include <cerrno>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/display/terminal/signal_guard.h"

namespace platform {

std::unique_ptr<TerminalSession> TerminalSession::open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "the terminal display needs standard input and output to be a terminal";
    return nullptr;
  }
  std::unique_ptr<TerminalSession> s(new TerminalSession);
  s->in_ = STDIN_FILENO;
  s->out_ = STDOUT_FILENO;
  if (tcgetattr(s->in_, &s->saved_) != 0) {
    error = "cannot read the terminal's settings";
    return nullptr;
  }
  termios raw = s->saved_;
  // Every key comes to us as bytes: no echo, no line editing, and Ctrl-C,
  // Ctrl-Z and Ctrl-\ are keys, not signals (the programs decide about them).
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Handlers first, so that a signal between here and the end finds the
  // saved modes ready to put back.
  signal_guard::install(s->out_, s->saved_, kRestoreSequence, kEnterSequence, raw);
  if (tcsetattr(s->in_, TCSAFLUSH, &raw) != 0) {
    signal_guard::uninstall();
    error = "cannot put the terminal into raw mode";
    return nullptr;
  }
  s->write(kEnterSequence);
  return s;
}

TerminalSession::~TerminalSession() {
  gone_ = false;  // try even after a failed write: the modes matter most
  write(kRestoreSequence);
  write(farewell_);
  tcsetattr(in_, TCSAFLUSH, &saved_);
  signal_guard::uninstall();
}

void TerminalSession::write(std::string_view bytes) {
  while (!bytes.empty() && !gone_) {
    ssize_t n = ::write(out_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EINTR)) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{out_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      gone_ = true;
    }
  }
}

void TerminalSession::size(int& cols, int& rows, int& cellWidth, int& cellHeight) const {
  winsize ws{};
  cols = 80;
  rows = 25;
  cellWidth = cellHeight = 0;
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      cellWidth = ws.ws_xpixel / ws.ws_col;
      cellHeight = ws.ws_ypixel / ws.ws_row;
    }
  }
}

bool TerminalSession::waitReadable(int timeoutMs) {
  pollfd p{in_, POLLIN, 0};
  int n = ::poll(&p, 1, timeoutMs);
  if (n < 0) return errno == EINTR;
  if (n > 0 && (p.revents & (POLLERR | POLLNVAL))) return false;
  return true;
}

bool TerminalSession::readAvailable(std::string& out) {
  for (int round = 0; round < 16; ++round) {
    pollfd p{in_, POLLIN, 0};
    int n = ::poll(&p, 1, 0);
    if (n < 0) return errno == EINTR;
    if (n == 0) return true;
    if (p.revents & (POLLERR | POLLNVAL)) return false;
    char buf[4096];
    ssize_t got = ::read(in_, buf, sizeof buf);
    if (got == 0) return false;  // hung up
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    out.append(buf, static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < sizeof buf) return true;
  }
  return true;
}

}  // namespace platform
