// The terminal while the program has it: raw input, the alternate screen,
// no cursor, mouse reports on; and everything put back when it ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <termios.h>

namespace platform {

// What is sent to take the terminal over and to give it back. Kept apart so
// the two stay each other's mirror image.
inline constexpr std::string_view kEnterSequence =
    "\x1b[?1049h"                        // alternate screen
    "\x1b[?25l"                          // no cursor until the program shows one
    "\x1b[?7l"                           // no wrap: the last column never scrolls
    "\x1b[?1000h\x1b[?1002h\x1b[?1003h"  // mouse buttons and moves
    "\x1b[?1006h"                        // ... as SGR reports
    "\x1b[0m\x1b[H\x1b[2J";
inline constexpr std::string_view kRestoreSequence =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"
    "\x1b[0m\x1b[?7h\x1b[?25h"
    "\x1b[?1049l";

class TerminalSession {
 public:
  // Fails (and says why) unless standard input and output are a terminal.
  static std::unique_ptr<TerminalSession> open(std::string& error);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes all of it; a terminal that has gone away takes nothing.
  void write(std::string_view bytes);
  // Text to print on the ordinary screen once the terminal is given back.
  void leaveBehind(std::string text) { farewell_ = std::move(text); }
  // Terminal size in cells, and the size of a cell in pixels (0 if unknown).
  void size(int& cols, int& rows, int& cellWidth, int& cellHeight) const;
  // Waits up to `timeoutMs` for input. Returns false when the terminal has
  // gone (end of file or error); a signal only cuts the wait short.
  bool waitReadable(int timeoutMs);
  // Appends the bytes that can be read without waiting; false when the
  // terminal has gone.
  bool readAvailable(std::string& out);

 private:
  TerminalSession() = default;
  int in_ = 0;
  int out_ = 1;
  termios saved_{};
  bool gone_ = false;
  std::string farewell_;
};

}  // namespace platform
