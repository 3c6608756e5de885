// The clock: time of day, BIOS ticks and display retrace pulses.
//
// Under the virtual clock, time passes only when the program waits or polls,
// so tests of long idle periods take no real time. Under the real clock the
// host's steady clock is read.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace platform {

inline constexpr double kRetracePulsesPerSecond = 31469.0;
inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // about 18.2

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

}  // namespace platform
