// The pace art is drawn at, in one place: every view that draws art a
// character (or a cell) at a time asks here how long each one waits.
//
// At delay level 1 the viewer draws as fast as it can, which is over in a
// blink for an animation made for a modem; a line speed given at the start
// paces the drawing there instead, as a modem brought the art in: a line of
// N bits a second carries N / 10 characters a second (eight data bits with a
// start and a stop bit). The slower levels keep their own wait.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

inline constexpr int kMinLineSpeed = 2400;
inline constexpr int kMaxLineSpeed = 57600;

// Where the line stands: when its next character has come in.
struct ModemPace {
  std::int64_t due = -1;  // machine nanoseconds; -1: the line is idle
};

// How long one drawn character waits: `units` of retraceDelay, or the time
// lineNanos one takes to come in over a modem's line; nothing when both
// are 0.
struct CharacterWait {
  int units = 0;
  std::int64_t lineNanos = 0;
  bool any() const { return units > 0 || lineNanos > 0; }
};

// The wait before each drawn character while a file is viewed: delay - 1
// retraceDelay units; at level 1 with a line speed, ten bits of the line;
// none at level 1 without one, or when no file is being viewed. Asked
// afresh as the drawing goes, so that a delay changed in the middle of a
// file counts from the next character.
inline CharacterWait characterWait(const ViewerSettings& s) {
  if (s.viewingActive != 1) return {};
  if (s.delay > 1) return {s.delay - 1, 0};
  if (s.lineSpeed > 0) return {0, 10'000'000'000LL / s.lineSpeed};
  return {};
}

// Waits until the next character has come in over the line. The pace is
// kept over many characters (a wait that ran long is made up by the next
// ones); a line left idle (the user paused, a prompt) starts afresh.
void waitForLine(platform::Machine& m, ModemPace& pace, std::int64_t characterNanos);

// Waits as `wait` says, on `line` when a modem's line paces it.
void waitCharacter(platform::Machine& m, ModemPace& line, const CharacterWait& wait);

}  // namespace vorlan
