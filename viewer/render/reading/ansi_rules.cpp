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

int sgrSpecialAt(Pen& pen, const SequenceParams& params, int i, int count, const PenRules& rules,
                 const AnsiColourMap& colourMap) {
  if (params.isSubParam(i)) return i;
  const auto v = static_cast<std::uint16_t>(params.params[static_cast<std::size_t>(i)]);
  if (v == 38 || v == 48) {
    const ExtendedColour c = extendedColourAt(params, i, count);
    if (c.whole && !rules.monochrome) setExactColour(pen, c.rgb, v == 48, rules);
    return c.end - 1;
  }
  if (v == 7) {
    // Colours swap; bright and blink stay where they are.
    const int a = pen.attribute & 0xFF;
    pen.attribute = static_cast<std::int16_t>((a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4));
    std::swap(pen.exact.fg, pen.exact.bg);
    return i;
  }
  const SgrEffects& effects = rules.monochrome ? kMonochromeSgr : kColourSgr;
  applySgrEffect(effects[std::min<std::size_t>(v, kNoSgrEffect)], pen, colourMap);
  return i;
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
