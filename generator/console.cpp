#include "generator/console.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video_bios.h"

namespace generator {
namespace {

constexpr int kPage = 0;

void applyCursorShape(Console& c) {
  int start = c.cursorStart & 0x1F;
  if (!c.cursorVisible) start |= 0x20;
  platform::setCursorShape(*c.machine, start, c.cursorEnd);
}

// Moves the cursor to the next row, scrolling the whole screen up when it
// would leave the bottom row.
void newLine(Console& c) {
  int row = cursorRow(c);
  if (row >= kScreenRows) {
    platform::scrollUp(*c.machine, 1, currentAttribute(c), 0, 0, kScreenRows - 1,
                       kScreenColumns - 1);
    row = kScreenRows - 1;
  }
  // `row` is 1-based, so as a BIOS row it already names the next one.
  platform::setCursorPosition(*c.machine, kPage, row, 0);
}

void putGlyph(Console& c, std::uint8_t ch) {
  platform::writeCharAttr(*c.machine, kPage, ch, currentAttribute(c), 1);
  int column = cursorColumn(c);
  if (column >= kScreenColumns) {
    newLine(c);
  } else {
    platform::setCursorPosition(*c.machine, kPage, cursorRow(c) - 1, column);
  }
}

}  // namespace

Console openConsole(platform::Machine& m) {
  Console c;
  c.machine = &m;
  applyCursorShape(c);
  return c;
}

std::uint8_t currentAttribute(const Console& c) {
  int attr = (c.foreground & 0x0F) | ((c.background & 0x07) << 4);
  if (c.foreground & 0x10) attr |= 0x80;
  return static_cast<std::uint8_t>(attr);
}

void clearScreen(Console& c) {
  platform::scrollUp(*c.machine, 0, currentAttribute(c), 0, 0, kScreenRows - 1, kScreenColumns - 1);
  locate(c, 1, 1);
}

void locate(Console& c, int row, int column) {
  if (row < 1) row = 1;
  if (row > kScreenRows) row = kScreenRows;
  if (column < 1) column = 1;
  if (column > kScreenColumns) column = kScreenColumns;
  platform::setCursorPosition(*c.machine, kPage, row - 1, column - 1);
}

int cursorRow(const Console& c) {
  int row = 0, col = 0;
  platform::getCursorPosition(*c.machine, kPage, row, col);
  return row + 1;
}

int cursorColumn(const Console& c) {
  int row = 0, col = 0;
  platform::getCursorPosition(*c.machine, kPage, row, col);
  return col + 1;
}

void setColour(Console& c, int foreground) { c.foreground = foreground & 0x1F; }

void setColours(Console& c, int foreground, int background) {
  setColour(c, foreground);
  setBackground(c, background);
}

void setBackground(Console& c, int background) { c.background = background & 0x07; }

void print(Console& c, std::string_view text) {
  for (char ch : text) putGlyph(c, static_cast<std::uint8_t>(ch));
}

void printLine(Console& c, std::string_view text) {
  print(c, text);
  newLine(c);
}

void showCursor(Console& c) {
  c.cursorVisible = true;
  applyCursorShape(c);
}

void hideCursor(Console& c) {
  c.cursorVisible = false;
  applyCursorShape(c);
}

void setCursorShape(Console& c, int start, int end) {
  c.cursorStart = start & 0x1F;
  c.cursorEnd = end & 0x1F;
  applyCursorShape(c);
}

platform::KeyCode readKeyNoWait(Console& c) {
  auto key = platform::readKeyUntil(*c.machine, platform::kNoDeadline);
  if (!key) return {};
  return platform::keyCodeOf(*key);
}

std::string waitKeyChar(Console& c) {
  platform::BiosKey key = platform::readKeyWait(*c.machine);
  std::uint8_t ch = (key.ascii == 0xE0 && key.scan != 0) ? 0 : key.ascii;
  return std::string(1, static_cast<char>(ch));
}

std::string lineInput(Console& c, std::string_view prompt, std::size_t maxLength) {
  print(c, prompt);
  std::string line;
  bool wasVisible = c.cursorVisible;
  showCursor(c);
  auto takeBack = [&c, &line](std::size_t count) {
    for (; count > 0 && !line.empty(); --count) {
      line.pop_back();
      // Step back over the echoed character, which may sit at the end of
      // the row above when the line wrapped.
      int row = cursorRow(c), column = cursorColumn(c);
      if (column > 1) {
        locate(c, row, column - 1);
      } else if (row > 1) {
        locate(c, row - 1, kScreenColumns);
      }
      platform::writeCharAttr(*c.machine, kPage, ' ', currentAttribute(c), 1);
    }
  };
  for (;;) {
    platform::BiosKey key = platform::readKeyWait(*c.machine);
    if (key.ascii == 13) break;
    if (key.ascii == 8) {
      takeBack(1);
    } else if (key.ascii == 27) {
      takeBack(line.size());
    } else if (key.ascii >= 32 && !(key.ascii == 0xE0 && key.scan != 0)) {
      if (line.size() < maxLength) {
        line.push_back(static_cast<char>(key.ascii));
        print(c, std::string_view(line).substr(line.size() - 1));
      }
    }
  }
  printLine(c);
  if (!wasVisible) hideCursor(c);
  return line;
}

}  // namespace generator
