// The generator's text console: the handful of BASIC-like operations its
// screens are written with (clear, locate, colour, print, cursor, keys and
// line input), drawn straight into the text page of the machine.
//
// Rows and columns are 1-based on an 80 x 25 screen. Colours stay in force
// until changed; a foreground of 16 or more blinks (28 is blinking light red).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/machine.h"

namespace generator {

struct Console {
  platform::Machine* machine = nullptr;
  int foreground = 7;
  int background = 0;
  int cursorStart = 6;  // scan lines of the text cursor
  int cursorEnd = 7;
  bool cursorVisible = false;
};

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// A console on the machine's text screen: light grey on black, cursor hidden
// (a program's cursor shows only while it asks for input).
Console openConsole(platform::Machine& m);

// The attribute byte the current colours write with.
std::uint8_t currentAttribute(const Console& c);

// Blanks the screen in the current colours and homes the cursor.
void clearScreen(Console& c);
void locate(Console& c, int row, int column);
int cursorRow(const Console& c);
int cursorColumn(const Console& c);

void setColour(Console& c, int foreground);
void setColours(Console& c, int foreground, int background);
void setBackground(Console& c, int background);

// Writes every byte as the glyph it shows (control codes included) in the
// current colours; a full row wraps and the bottom row scrolls the screen.
void print(Console& c, std::string_view text);
// As print, then a line end: column 1 of the next row.
void printLine(Console& c, std::string_view text = {});

void showCursor(Console& c);
void hideCursor(Console& c);
void setCursorShape(Console& c, int start, int end);

// A key as text: empty when none waits, one character for an ordinary key,
// NUL and the scan code for an extended key. Every loop that polls here has
// nothing else to do, so when no key waits the machine idles until input
// comes before the empty answer is given.
platform::KeyCode readKeyNoWait(Console& c);
// Waits for a key and gives its first character, without echo.
std::string waitKeyChar(Console& c);
// Prints the prompt and reads a line typed with echo: Backspace takes back
// the last character, ESC the whole line, Enter ends it with a line end.
// At most maxLength characters are taken; extended keys are ignored.
std::string lineInput(Console& c, std::string_view prompt, std::size_t maxLength);

}  // namespace generator
