// UTF-8 from the host, read by one rule wherever it comes in (typed text,
// file names, the names inside packs): only well-formed sequences count,
// in their shortest form, with no surrogate halves and nothing past U+10FFFF.
// Anything else is a stray byte, and the next character starts at the byte
// after it.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct Utf8Char {
  char32_t code = 0;
  // Bytes the character takes; 1 for a stray byte, 0 when the text ends
  // inside a sequence that more bytes could still complete.
  std::size_t length = 0;
  bool valid = false;
};

// The character at the start of `text` (which is not empty).
Utf8Char decodeUtf8(std::string_view text);

// Whether the whole of `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

}  // namespace platform
