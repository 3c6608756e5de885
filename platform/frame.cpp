#include "platform/frame.h"

#include <algorithm>

#include "platform/mouse_driver.h"
#include "platform/video_bios.h"

namespace platform {

Frame captureFrame(const Machine& m) {
  Frame f;
  const VideoState& v = m.video;
  f.mode = v.mode;
  f.graphics = !isTextMode(v.mode);
  f.changeCount = v.changeCount;
  f.dac = v.dac;
  f.mouseShown = mousePointerShown(m);
  f.mouseX = m.mouse.x;
  f.mouseY = m.mouse.y;
  if (f.graphics) {
    f.width = v.gfxWidth;
    f.height = v.gfxHeight;
    f.pixels = v.frameBuffer;
    f.cols = textColumns(m);
    f.rows = textRows(m);
    return f;
  }
  f.cols = textColumns(m);
  f.rows = textRows(m);
  f.page = activePage(m);
  f.charHeight = v.charHeight;
  f.dots = v.dots;
  f.fontSet = v.fontSet;
  f.ownTextRows = v.ownTextRows;
  f.squarePixels = v.squarePixels;
  f.blink = v.blinkEnabled;
  // The glyphs of a font block at the screen's height.
  auto block = [&](int number, std::array<std::uint8_t, kFontBlockBytes>& glyphs) {
    auto take = [&](const auto& font) { std::copy(font.begin(), font.end(), glyphs.begin()); };
    if (v.charHeight == 8) {
      take(number == 1 ? v.secondFont8 : v.font8);
    } else if (v.charHeight == 14 || v.charHeight == 16) {
      take(number == 1 ? v.secondFont16 : v.font16);
    } else {
      take(number == 1 ? v.secondFontOtherHeight : v.fontOtherHeight);
    }
  };
  block(v.charMapB, f.font);
  f.font512 = v.charMapA != v.charMapB;
  if (f.font512) block(v.charMapA, f.secondFont);
  std::uint16_t seg = textSegment(m);
  std::uint32_t start = v.mode == 7 ? 0 : static_cast<std::uint32_t>(displayedPageStart(m));
  f.cells.resize(static_cast<std::size_t>(f.cols) * f.rows * 2);
  for (std::size_t i = 0; i < f.cells.size(); ++i)
    f.cells[i] = peekText(m, seg, start + static_cast<std::uint32_t>(i));
  if (!v.exactText.empty() && v.mode != 7) {
    f.exact.resize(f.cells.size() / 2);
    bool any = false;
    for (std::size_t c = 0; c < f.exact.size(); ++c) {
      const std::size_t at = start / 2 + c;
      if (at >= v.exactText.size()) break;
      f.exact[c] = exactFor(v.exactText[at], f.cells[c * 2], f.cells[c * 2 + 1]);
      any = any || f.exact[c].any();
    }
    if (!any) f.exact.clear();
  }
  getCursorPosition(m, f.page, f.cursorRow, f.cursorCol);
  f.cursorStart = v.cursorStart;
  f.cursorEnd = v.cursorEnd;
  f.cursorVisible = !v.cursorHidden && v.cursorStart <= v.cursorEnd;
  return f;
}

bool pointerCell(const Frame& f, int& row, int& col) {
  if (!f.mouseShown || f.graphics || f.rows <= 0 || f.cols <= 0) return false;
  col = f.cols <= 40 ? f.mouseX / 16 : f.mouseX / 8;
  row = f.mouseY * f.rows / 200;
  return row >= 0 && row < f.rows && col >= 0 && col < f.cols;
}

}  // namespace platform
