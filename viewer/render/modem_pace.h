// Art drawn as a modem brought it in: a line of N bits a second carries
// N / 10 characters a second (eight data bits with a start and a stop bit).
// At delay level 1 the viewer draws as fast as it can, which is over in a
// blink for an animation made for a modem; a line speed given at the start
// paces the drawing instead.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace vorlan {

inline constexpr int kMinLineSpeed = 2400;
inline constexpr int kMaxLineSpeed = 57600;

// Where the line stands: when its next character has come in.
struct ModemPace {
  std::int64_t due = -1;  // machine nanoseconds; -1: the line is idle
};

// Waits until the next character has come in over the line. The pace is
// kept over many characters (a wait that ran long is made up by the next
// ones); a line left idle (the user paused, a prompt) starts afresh.
void waitForLine(platform::Machine& m, ModemPace& pace, std::int64_t characterNanos);

}  // namespace vorlan
