// Mouse input over the mouse driver, and the browser's click map.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "viewer/console/console.h"

namespace vorlan {

// Decided by the first guarded call and kept for the run.
struct MouseCallState {
  int mouseChecked = 0;
  int mouseFound = 0;
};

// Button count, 0 when there is no driver.
int mouseReset(platform::Machine& m);
void mouseShow(platform::Machine& m);
void mouseHide(platform::Machine& m);
// -1 when pressed, 0 when up.
void mouseButtons(platform::Machine& m, int& left, int& right);
// Driver coordinates, 640x200.
void mousePosition(platform::Machine& m, int& x, int& y);
void mouseMoveTo(platform::Machine& m, int x, int y);
// INT 33h, guarded against a missing driver or a vector to a bare IRET.
void mouseCall(platform::Machine& m, MouseCallState& state, int& ax, int& bx, int& cx, int& dx);
void mouseCursorOff(platform::Machine& m, MouseCallState& state);
void mouseCursorOn(platform::Machine& m, MouseCallState& state);
// One key poll of a loop with nothing to do until `deadline` (see
// readKeyUntil); with a mouse, either button held counts as Space.
KeyCode readKeyOrClick(platform::Machine& m, int mousePresent, std::int64_t deadline);

}  // namespace vorlan
