// Code page 437 at the host edge: bytes inside, UTF-8 outside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character each CP437 code shows as, control codes included
// (01h is a smiling face, 0Dh a note ...).
char32_t cp437ToUnicode(std::uint8_t code);
std::string cp437ToUtf8(std::string_view bytes);
// Characters with no CP437 form become '?'.
std::string utf8ToCp437(std::string_view text);
// One Unicode character to CP437, or -1 when it has none.
int unicodeToCp437(char32_t c);
void appendUtf8(std::string& out, char32_t c);

// Host text (a file name, a message naming one) made safe to print on a
// terminal: control characters show as the pictures the screen shows for
// them (ESC as an arrow, as the browser lists such a name), the C1 controls
// and bytes that are no UTF-8 as '?'. Nothing in it can steer the terminal.
std::string visibleOnTerminal(std::string_view text);

}  // namespace platform
