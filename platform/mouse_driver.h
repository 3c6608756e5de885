// The mouse driver (INT 33h) and the interrupt vector that points to it.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace platform {

struct MouseRegisters {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// INT 21h AX=3533h: the INT 33h vector as segment and offset; 0:0 when no
// driver is loaded.
void mouseVector(const Machine& m, std::uint16_t& segment, std::uint16_t& offset);
// The byte the INT 33h vector points to (CFh for a bare IRET).
std::uint8_t mouseVectorByte(const Machine& m);

// INT 33h: functions 0 (reset), 1 (show), 2 (hide), 3 (buttons and
// position), 4 (move). Does nothing when no driver answers (a bare IRET
// returns the registers as they were).
void int33(Machine& m, MouseRegisters& regs);

// From a front end: where the pointer is (virtual 640x200 coordinates) and
// which buttons are held (bit 0 left, bit 1 right).
void setHostMouse(Machine& m, int x, int y, int buttons);
bool mousePointerShown(const Machine& m);

// From a front end: the wheel turned `clicks` away from the user (negative:
// towards). The programs ask the driver only for buttons and position, so
// the driver hands each click to them as an arrow key, Up away from the user
// and Down towards: the wheel scrolls whatever the arrow keys scroll.
// Returns the clicks taken; a full keyboard buffer takes no more, as it
// takes no more typed keys, and without a driver the wheel does nothing.
int mouseWheel(Machine& m, int clicks);

}  // namespace platform
