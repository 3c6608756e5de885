#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/keyboard.h"

namespace platform {

void mouseVector(const Machine& m, std::uint16_t& segment, std::uint16_t& offset) {
  if (m.mouse.driver == MouseDriverKind::Absent) {
    segment = offset = 0;
  } else {
    // Where a driver (or the BIOS's dummy handler) would sit.
    segment = m.mouse.driver == MouseDriverKind::Present ? 0x1234 : 0xF000;
    offset = m.mouse.driver == MouseDriverKind::Present ? 0x0010 : 0xFF53;
  }
}

std::uint8_t mouseVectorByte(const Machine& m) {
  switch (m.mouse.driver) {
    case MouseDriverKind::Absent: return 0x00;
    case MouseDriverKind::BareIret: return 0xCF;
    case MouseDriverKind::Present: return 0x55;  // the driver's first instruction
  }
  return 0;
}

void int33(Machine& m, MouseRegisters& regs) {
  ++m.mouse.callCount;
  if (m.mouse.driver != MouseDriverKind::Present) return;  // IRET: registers unchanged
  MouseState& ms = m.mouse;
  switch (regs.ax) {
    case 0:
      ms.showCounter = -1;
      ms.x = 320;
      ms.y = 100;
      regs.ax = 0xFFFF;
      regs.bx = static_cast<std::uint16_t>(ms.buttonCount);
      break;
    // The picture changes only when the pointer appears or goes: a program
    // that shows it on every pass of an idle loop changes nothing.
    case 1:
      if (ms.showCounter < 0 && ++ms.showCounter == 0) ++m.video.changeCount;
      break;
    case 2:
      if (ms.showCounter-- == 0) ++m.video.changeCount;
      break;
    case 3:
      regs.bx = static_cast<std::uint16_t>(ms.buttons & 3);
      regs.cx = static_cast<std::uint16_t>(ms.x);
      regs.dx = static_cast<std::uint16_t>(ms.y);
      break;
    case 4:
      ms.x = std::clamp<int>(regs.cx, 0, 639);
      ms.y = std::clamp<int>(regs.dx, 0, 199);
      ++m.video.changeCount;
      break;
    default: break;
  }
}

void setHostMouse(Machine& m, int x, int y, int buttons) {
  m.mouse.x = std::clamp(x, 0, 639);
  m.mouse.y = std::clamp(y, 0, 199);
  m.mouse.buttons = buttons & 3;
  ++m.video.changeCount;
}

bool mousePointerShown(const Machine& m) {
  return m.mouse.driver == MouseDriverKind::Present && m.mouse.showCounter >= 0;
}

int mouseWheel(Machine& m, int clicks) {
  if (m.mouse.driver != MouseDriverKind::Present) return 0;
  BiosKey arrow{0, clicks > 0 ? scan::Up : scan::Down};
  long long wanted = clicks > 0 ? clicks : -static_cast<long long>(clicks);
  int taken = 0;
  while (taken < wanted && pushKey(m, arrow)) ++taken;
  return taken;
}

}  // namespace platform
