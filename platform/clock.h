// The clock: time of day, BIOS ticks and display retrace pulses.
//
// Under the virtual clock, time passes only when the program waits or polls,
// so tests of long idle periods take no real time. Under the real clock the
// host's steady clock is read.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/machine.h"

namespace platform {

inline constexpr double kRetracePulsesPerSecond = 31469.0;
inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // about 18.2
// An input poll that finds nothing lets this much time pass on the virtual
// clock; idle waits on it move in whole steps of this size.
inline constexpr std::int64_t kIdlePollNanos = 1'000'000;
// The deadline of a wait that lasts until the user does something.
inline constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

void useRealClock(Machine& m);
std::int64_t machineNanos(const Machine& m);   // since power on
double machineSeconds(const Machine& m);       // since power on, never wraps
double timeOfDay(const Machine& m);            // seconds since midnight, wraps
std::int64_t biosTicks(const Machine& m);      // ticks since midnight (0040:006C)
std::int64_t retracePulses(const Machine& m);  // horizontal retraces since power on

// Waits until `count` more horizontal retraces have begun.
void waitRetracePulses(Machine& m, std::int64_t count);
// Waits the given time (a virtual clock just moves on).
void waitNanos(Machine& m, std::int64_t nanos);
// An input poll that found nothing: one millisecond passes on the virtual
// clock; under the real clock the processor is given up briefly.
void idlePoll(Machine& m);
// Moves a virtual clock forward; does nothing to a real one.
void advanceVirtualClock(Machine& m, std::int64_t nanos);

// Deadlines for idle waits, in machine nanoseconds since power on. Each is a
// hair early rather than late: a loop that wakes there looks at the clock
// and, when the moment has not quite come, waits once more.
// The moment machineSeconds reaches `seconds`.
std::int64_t deadlineAtSeconds(double seconds);
// The moment biosTicks next changes.
std::int64_t nextTickDeadline(const Machine& m);
// The deadline of an animation's next picture, `interval` from now. Under
// the virtual clock nothing is shown between two polls, so an animation
// that catches up with the clock when it wakes waits for the next input
// (kNoDeadline).
std::int64_t nextPictureDeadline(const Machine& m, std::int64_t interval);
// An idle wait on the virtual clock, in place of the empty polls that would
// have moved it one kIdlePollNanos at a time: the clock moves on to the
// first of those steps that reaches `until` (kNoDeadline: one step), and by
// one step at least. A real clock is left alone.
void idleVirtualClock(Machine& m, std::int64_t until);

}  // namespace platform
