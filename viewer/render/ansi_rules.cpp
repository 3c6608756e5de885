#include "viewer/render/ansi_rules.h"

#include "platform/clock.h"
#include "platform/speaker.h"
#include "viewer/render/text_screen.h"

namespace vorlan {

void ringBell(platform::Machine& m) {
  platform::playTone(m, 3140.0, 1.25 / platform::kTicksPerSecond);
}

std::int16_t sgrAttribute(std::int16_t attribute, const SequenceParams& params, bool monochrome,
                          const AnsiColourMap& colourMap) {
  int a = attribute & 0xFF;
  for (int i = 0; i < params.paramCount && i < kParamSlots; ++i) {
    const int v = params.params[static_cast<std::size_t>(i)];
    switch (v) {
      case 0: a = kResetAttribute; break;
      case 1: a |= 0x08; break;
      case 5: a |= 0x80; break;
      case 7:
        // Colours swap; bright and blink stay where they are.
        a = (a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4);
        break;
      case 30:
      case 31:
      case 32:
      case 33:
      case 34:
      case 35:
      case 36:
      case 37:
        if (!monochrome) a = (a & 0xF8) | (colourMap[static_cast<std::size_t>(v - 30)] & 7);
        break;
      case 40:
      case 41:
      case 42:
      case 43:
      case 44:
      case 45:
      case 46:
      case 47:
        if (!monochrome) a = (a & 0x8F) | ((colourMap[static_cast<std::size_t>(v - 40)] & 7) << 4);
        break;
      default: break;
    }
  }
  return static_cast<std::int16_t>(a);
}

}  // namespace vorlan
