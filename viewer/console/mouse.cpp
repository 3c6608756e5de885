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

BrowserClick browserClickAction(bool left, bool right, int cellRow, int cellCol) {
  BrowserClick click;
  if (!left && !right) return click;
  if (cellRow == 18) {
    click.key = platform::key::Up;
    return click;
  }
  if (cellRow == 24) {
    click.key = platform::key::Down;
    return click;
  }
  if (cellRow > 18 && cellRow < 24) {
    click.selRow = cellRow - 18;
    click.hidePointer = true;
  }
  if (right) {
    click.key = platform::key::Enter;
    return click;
  }
  if (cellRow == 13) {
    // The function-key legends: columns 5-8 F1, 15-18 F2 ... 75-78 F8.
    if (cellCol >= 5 && cellCol % 10 >= 5 && cellCol % 10 <= 8 && cellCol <= 78)
      click.key =
          platform::extendedKey(static_cast<std::uint8_t>(platform::scan::F1 + (cellCol - 5) / 10));
    click.waitForRelease = true;
    return click;
  }
  click.redrawList = true;
  return click;
}

}  // namespace vorlan
