#include "viewer/render/reading/ansi_rules.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/video_bios.h"

namespace vorlan {

void ringBell(platform::Machine& m) {
  platform::playTone(m, 3140.0, 1.25 / platform::kTicksPerSecond);
}

bool namesMode(const SequenceParams& p, int n) {
  int value = 0;
  bool present = false;
  for (std::size_t i = 0; i <= p.modeLength; ++i) {
    if (i == p.modeLength || p.modeBytes[i] == ';') {
      if (present && value == n) return true;
      value = 0;
      present = false;
    } else {
      // At most kMaxModeBytes digits: kept below any mode's number once past it.
      value = std::min(value * 10 + (p.modeBytes[i] - '0'), 10000);
      present = true;
    }
  }
  return false;
}

void applyMode(platform::Machine& m, std::uint8_t final, const SequenceParams& p) {
  if (p.modeLead == '?' && namesMode(p, kBrightBackgroundMode))
    platform::setBlinking(m, final == 'l');
}

namespace {

// What an SGR parameter below 48 does to the attribute: the bits it keeps,
// the bits it sets, and for a colour, the colour map entry (masked by
// `colourBits`) that goes in at `shift`. 7 swaps the colours and is not in
// here.
struct SgrEffect {
  std::uint8_t keep = 0xFF, set = 0, entry = 0, colourBits = 0, shift = 0;
};
using SgrEffects = std::array<SgrEffect, 48>;

constexpr SgrEffects sgrEffects(bool colours) {
  SgrEffects t{};
  t[0] = {0, kResetAttribute, 0, 0, 0};
  t[1].set = 0x08;
  t[5].set = 0x80;
  // Monochrome keeps the colour bits as they are.
  for (std::uint8_t c = 0; c < 8 && colours; ++c) {
    t[30 + c] = {0xF8, 0, c, 7, 0};
    t[40 + c] = {0x8F, 0, c, 7, 4};
  }
  return t;
}
constexpr SgrEffects kColourSgr = sgrEffects(true);
constexpr SgrEffects kMonochromeSgr = sgrEffects(false);

}  // namespace

std::int16_t sgrAttribute(std::int16_t attribute, const SequenceParams& params, bool monochrome,
                          const AnsiColourMap& colourMap) {
  const SgrEffects& effects = monochrome ? kMonochromeSgr : kColourSgr;
  int a = attribute & 0xFF;
  for (int i = 0; i < params.paramCount && i < kParamSlots; ++i) {
    const int v = params.params[static_cast<std::size_t>(i)];
    if (v == 7) {
      // Colours swap; bright and blink stay where they are.
      a = (a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4);
    } else if (static_cast<unsigned>(v) < effects.size()) {
      const SgrEffect& x = effects[static_cast<std::size_t>(v)];
      a = (a & x.keep) | x.set | ((colourMap[x.entry] & x.colourBits) << x.shift);
    }
  }
  return static_cast<std::int16_t>(a);
}

}  // namespace vorlan
