#include "viewer/console/mouse.h"

#include "platform/mouse_driver.h"

namespace vorlan {
namespace {

using platform::Machine;
using platform::MouseRegisters;

MouseRegisters callDriver(Machine& m, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                          std::uint16_t dx = 0) {
  MouseRegisters regs{ax, bx, cx, dx};
  platform::int33(m, regs);
  return regs;
}

}  // namespace

int mouseReset(Machine& m) {
  std::uint16_t segment = 0, offset = 0;
  platform::mouseVector(m, segment, offset);
  if (segment == 0) return 0;
  MouseRegisters regs = callDriver(m, 0);
  return regs.ax == 0 ? 0 : regs.bx;
}

void mouseShow(Machine& m) { callDriver(m, 1); }
void mouseHide(Machine& m) { callDriver(m, 2); }

void mouseButtons(Machine& m, int& left, int& right) {
  MouseRegisters regs = callDriver(m, 3);
  left = (regs.bx & 1) ? -1 : 0;
  right = (regs.bx & 2) ? -1 : 0;
}

void mousePosition(Machine& m, int& x, int& y) {
  MouseRegisters regs = callDriver(m, 3);
  x = regs.cx;
  y = regs.dx;
}

void mouseMoveTo(Machine& m, int x, int y) {
  callDriver(m, 4, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
}

void mouseCall(Machine& m, MouseCallState& state, int& ax, int& bx, int& cx, int& dx) {
  if (state.mouseChecked == 0) {
    std::uint16_t segment = 0, offset = 0;
    platform::mouseVector(m, segment, offset);
    if ((segment == 0 && offset == 0) || platform::mouseVectorByte(m) == 0xCF) {
      state.mouseFound = 0;
      state.mouseChecked = 1;
    }
  }
  if (state.mouseChecked == 1 && state.mouseFound == 0) return;
  MouseRegisters regs{static_cast<std::uint16_t>(ax), static_cast<std::uint16_t>(bx),
                      static_cast<std::uint16_t>(cx), static_cast<std::uint16_t>(dx)};
  platform::int33(m, regs);
  ax = regs.ax;
  bx = regs.bx;
  cx = regs.cx;
  dx = regs.dx;
  if (state.mouseChecked == 0) {
    state.mouseFound = ax != 0 ? 1 : 0;
    state.mouseChecked = 1;
  }
}

void mouseCursorOff(Machine& m, MouseCallState& state) {
  int ax = 2, bx = 0, cx = 0, dx = 0;
  mouseCall(m, state, ax, bx, cx, dx);
}

void mouseCursorOn(Machine& m, MouseCallState& state) {
  int ax = 1, bx = 0, cx = 0, dx = 0;
  mouseCall(m, state, ax, bx, cx, dx);
}

KeyCode readKeyOrClick(Machine& m, int mousePresent, std::int64_t deadline) {
  KeyCode key = readKeyUntil(m, deadline);
  if (mousePresent != 0) {
    int left = 0, right = 0;
    mouseButtons(m, left, right);
    if (left != 0 || right != 0) return platform::key::Space;
  }
  return key;
}

}  // namespace vorlan
