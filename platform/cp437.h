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

}  // namespace platform
