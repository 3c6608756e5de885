// Key scripts for the headless front end: one event per line.
//
//   key NAME [xN]        a key (one printable character, or Enter, Esc, F1 ...),
//                        N times (at most kMaxKeyRepeat)
//   type TEXT            each character of the rest of the line as a key
//   wait SECONDS         no input until the clock has moved on that much (at
//                        most kMaxWaitSeconds); after a key or a click, from
//                        the moment it went to the program. Snaps right after
//                        a wait are taken when it is over, in the program's
//                        own waits too.
//   mouse BUTTONS ROW COL  pointer on that text cell, buttons left|right|both|none
//   snap NAME            write the screen to the snapshot folder
//   quit                 end the program at its next input read
//
// Blank lines and lines starting with # are ignored.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform {

// Bounds of a script line. A key repeated more often than a person could type
// it, or a wait longer than a program ever needs, is a mistake in the script:
// the headless clock runs only as fast as the program polls, so an hour of
// waiting already takes some seconds.
inline constexpr int kMaxKeyRepeat = 100000;
inline constexpr double kMaxWaitSeconds = 3600;

struct ScriptEvent {
  enum class Kind { Key, Wait, Mouse, Snap, Quit };
  Kind kind = Kind::Key;
  BiosKey key;           // Key
  int repeat = 1;        // Key: how many times it is pressed
  double seconds = 0;    // Wait
  int buttons = 0;       // Mouse: bit 0 left, bit 1 right
  int row = 1, col = 1;  // Mouse: 1-based text cell
  std::string name;      // Snap
  int line = 0;          // where it stands in the script
};

// Parses a whole script. On an error returns false with a message naming the line.
bool parseKeyScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

}  // namespace platform
