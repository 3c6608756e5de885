// Placeholder until the fonts are generated at build time.
#include "platform/builtin_font.h"

namespace platform {

const std::array<std::uint8_t, 4096>& builtinFont8x16() {
  static const std::array<std::uint8_t, 4096> font{};
  return font;
}

const std::array<std::uint8_t, 2048>& builtinFont8x8() {
  static const std::array<std::uint8_t, 2048> font{};
  return font;
}

}  // namespace platform
