#include "platform/utf8.h"

#include <cstdint>

namespace platform {
namespace {

// The bytes a sequence takes, from its lead; 0 for a byte that cannot lead.
std::size_t sequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's range is narrower after some leads: that is what keeps
// out overlong forms, surrogates and code points past U+10FFFF.
bool secondByteFits(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return (second & 0xC0) == 0x80;
  }
}

}  // namespace

Utf8Char decodeUtf8(std::string_view text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const std::size_t length = sequenceLength(lead);
  if (length == 1) return {lead, 1, true};
  const Utf8Char stray{0, 1, false};
  if (length == 0) return stray;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= text.size()) return {0, 0, false};
    const auto next = static_cast<std::uint8_t>(text[k]);
    const bool fits = k == 1 ? secondByteFits(lead, next) : (next & 0xC0) == 0x80;
    if (!fits) return stray;
    code = (code << 6) | (next & 0x3F);
  }
  return {code, length, true};
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Char c = decodeUtf8(text);
    if (!c.valid) return false;
    text.remove_prefix(c.length);
  }
  return true;
}

}  // namespace platform
