#include "viewer/render/reading/ansi_rules.h"

#include <algorithm>
#include <optional>
#include <utility>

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

// What an SGR parameter up to 48 does to the pen: the bits of the attribute
// it keeps, the bits it sets, and for a colour, the colour map entry (masked
// by `colourBits`) that goes in at `shift`; the exact colours it keeps (a
// colour of the sixteen takes the place of an exact one). 7 and the
// colours of 38 and 48 are `special`, done apart. The last entry stands
// for every parameter above 48: it changes nothing.
struct SgrEffect {
  std::uint8_t keep = 0xFF, set = 0, entry = 0, colourBits = 0, shift = 0;
  bool special = false;
  std::uint32_t keepFg = ~0u, keepBg = ~0u;
};
inline constexpr std::size_t kNoSgrEffect = 49;
using SgrEffects = std::array<SgrEffect, kNoSgrEffect + 1>;

constexpr SgrEffects sgrEffects(bool colours) {
  SgrEffects t{};
  t[0] = {0, kResetAttribute, 0, 0, 0, false, 0, 0};
  t[1].set = 0x08;
  t[5].set = 0x80;
  t[7].special = t[38].special = t[48].special = true;
  // Monochrome keeps the colour bits as they are.
  for (std::uint8_t c = 0; c < 8 && colours; ++c) {
    t[30 + c] = {0xF8, 0, c, 7, 0, false, 0, ~0u};
    t[40 + c] = {0x8F, 0, c, 7, 4, false, ~0u, 0};
  }
  return t;
}
constexpr SgrEffects kColourSgr = sgrEffects(true);
constexpr SgrEffects kMonochromeSgr = sgrEffects(false);

// An exact colour for the foreground (or the background) of a pen: the
// attribute takes the nearest of its colours, and the exact one is kept
// only where that nearest is not the colour itself.
void setExactColour(Pen& pen, platform::Rgb rgb, bool background, const PenRules& rules) {
  int a = pen.attribute & 0xFF;
  const int nearest =
      platform::nearestVgaColour(rgb, background && !rules.brightBackgrounds ? 8 : 16);
  const std::uint32_t exact = rgb == platform::kVgaColours[static_cast<std::size_t>(nearest)]
                                  ? 0
                                  : platform::exactColour(rgb);
  if (background) {
    a = (a & (rules.brightBackgrounds ? 0x0F : 0x8F)) | (nearest << 4);
    pen.exact.bg = exact;
  } else {
    a = (a & 0xF0) | nearest;
    pen.exact.fg = exact;
  }
  pen.attribute = static_cast<std::int16_t>(a);
}

// 38 or 48 at slot `at` and the colour after it: the slot after those it
// takes, and the colour where they give a whole one.
struct ExtendedColour {
  int end;
  bool whole = false;
  platform::Rgb rgb = 0;
};

ExtendedColour extendedColourAt(const SequenceParams& p, int at, int count) {
  auto slot = [&](int n) { return static_cast<int>(p.params[static_cast<std::size_t>(n)]); };
  auto rgbAt = [&](int n) -> std::optional<platform::Rgb> {
    if (slot(n) > 255 || slot(n + 1) > 255 || slot(n + 2) > 255) return std::nullopt;
    return static_cast<platform::Rgb>(slot(n) << 16 | slot(n + 1) << 8 | slot(n + 2));
  };
  ExtendedColour c{at + 1};
  if (at + 1 >= count) return c;
  std::optional<platform::Rgb> rgb;
  if (p.isSubParam(at + 1)) {
    // 38:5:N, 38:2:R:G:B, or with the colour space 38:2:S:R:G:B.
    int n = 0;
    while (at + 1 + n < count && p.isSubParam(at + 1 + n)) ++n;
    c.end = at + 1 + n;
    if (slot(at + 1) == 5 && n >= 2 && slot(at + 2) <= 255)
      rgb = platform::xtermColour(slot(at + 2));
    else if (slot(at + 1) == 2 && n >= 5)
      rgb = rgbAt(at + 3);
    else if (slot(at + 1) == 2 && n == 4)
      rgb = rgbAt(at + 2);
  } else if (slot(at + 1) == 5) {
    c.end = std::min(at + 3, count);
    if (at + 2 < count && slot(at + 2) <= 255) rgb = platform::xtermColour(slot(at + 2));
  } else if (slot(at + 1) == 2) {
    c.end = std::min(at + 5, count);
    if (at + 4 < count) rgb = rgbAt(at + 2);
  }
  if (rgb) {
    c.whole = true;
    c.rgb = *rgb;
  }
  return c;
}

}  // namespace

Pen sgrPen(Pen pen, const SequenceParams& params, const PenRules& rules,
           const AnsiColourMap& colourMap) {
  const SgrEffects& effects = rules.monochrome ? kMonochromeSgr : kColourSgr;
  // Slots behind the tenth are read only as the rest of a colour.
  const int count = std::min<int>(params.paramCount, kParamSlots);
  const int acted = std::min(count, kMaxParams);
  int a = pen.attribute & 0xFF;
  for (int i = 0; i < acted; ++i) {
    const auto v = static_cast<std::uint16_t>(params.params[static_cast<std::size_t>(i)]);
    const SgrEffect& x = effects[std::min<std::size_t>(v, kNoSgrEffect)];
    if (x.special || params.subParams != 0) [[unlikely]] {
      if (params.isSubParam(i)) continue;
      if (v == 38 || v == 48) {
        const ExtendedColour c = extendedColourAt(params, i, count);
        if (c.whole && !rules.monochrome) {
          pen.attribute = static_cast<std::int16_t>(a);
          setExactColour(pen, c.rgb, v == 48, rules);
          a = pen.attribute & 0xFF;
        }
        i = c.end - 1;
        continue;
      }
      if (v == 7) {
        // Colours swap; bright and blink stay where they are.
        a = (a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4);
        std::swap(pen.exact.fg, pen.exact.bg);
        continue;
      }
    }
    a = (a & x.keep) | x.set | ((colourMap[x.entry] & x.colourBits) << x.shift);
    pen.exact.fg &= x.keepFg;
    pen.exact.bg &= x.keepBg;
  }
  pen.attribute = static_cast<std::int16_t>(a);
  return pen;
}

Pen pabloDrawColour(Pen pen, const SequenceParams& params, const PenRules& rules) {
  const auto& v = params.params;
  if (rules.monochrome || params.paramCount != 4 || params.subParams != 0 || v[0] > 1 ||
      v[1] > 255 || v[2] > 255 || v[3] > 255)
    return pen;
  setExactColour(pen, static_cast<platform::Rgb>(v[1] << 16 | v[2] << 8 | v[3]), v[0] == 0, rules);
  return pen;
}

}  // namespace vorlan
