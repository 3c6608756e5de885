// What the reader of art (art_tokens.h) and its surfaces share about ESC [
// sequences: the names of the control bytes, the escape and music states,
// the parameters of a sequence with the rule that reads them, and SGR on an
// attribute.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/exact_colour.h"
#include "platform/text_attribute.h"

namespace platform {
struct Machine;
}

namespace vorlan {

// The control bytes the readers of art act on. Outside a sequence each but
// SO does something other than draw (^V and ^Y only where Avatar codes are
// on; the overview draws them as marks); SO ends skipped music.
namespace ctl {
inline constexpr std::uint8_t Bell = 0x07;            // BEL: a short high tone
inline constexpr std::uint8_t Backspace = 0x08;       // BS: one column left, erasing that cell
inline constexpr std::uint8_t Tab = 0x09;             // TAB: on to the next multiple of 8
inline constexpr std::uint8_t LineFeed = 0x0A;        // LF: one row down, scrolling at the bottom
inline constexpr std::uint8_t FormFeed = 0x0C;        // FF: attribute 3 and a cleared screen
inline constexpr std::uint8_t CarriageReturn = 0x0D;  // CR: back to the first column
inline constexpr std::uint8_t MusicEnd = 0x0E;        // SO: ends skipped ANSI music
inline constexpr std::uint8_t AvatarLead = 0x16;      // ^V: an Avatar command byte follows
inline constexpr std::uint8_t RepeatLead = 0x19;      // ^Y: a character and a count follow
inline constexpr std::uint8_t Escape = 0x1B;          // ESC: a sequence may start
}  // namespace ctl

// Where a TAB at 1-based column `col` takes the cursor: on to the next
// multiple of 8, no further than the column `last`.
inline constexpr int nextTabColumn(int col, int last) {
  return 8 * (col / 8) + 8 < last ? 8 * (col / 8) + 8 : last;
}

// BEL: 3140 Hz for 1.25 clock ticks (about 69 ms).
void ringBell(platform::Machine& m);

enum class EscState : std::int16_t {
  Idle = 0,        // bytes are drawn or act as control bytes
  EscSeen = 1,     // ESC came; "[" starts a sequence
  InSequence = 2,  // inside ESC [ ..., or collecting Avatar bytes
};

enum class MusicState : std::int16_t {
  None = 0,
  Seen = 1,      // ESC [ ... M came; "F" starts the music text
  Skipping = 2,  // music text, skipped up to SO or ESC
};

// PC text attribute (platform/text_attribute.h): bits 0-2 foreground, bit 3
// bright, bits 4-6 background, bit 7 blink.
using TextAttribute = std::uint8_t;
inline constexpr TextAttribute kResetAttribute = 7;  // start-up and SGR 0
inline constexpr TextAttribute kBlankAttribute = 3;  // form feed, blankLine, page clears

// ANSI colour 0-7 (of SGR 30-37 and 40-47) to PC colour, in the 16-bit
// entries the text screen holds.
using AnsiColourMap = std::array<std::int16_t, 8>;
inline constexpr AnsiColourMap kAnsiColours = [] {
  AnsiColourMap map{};
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = platform::kAnsiColourOrder[i];
  return map;
}();

// Parameter slots of a sequence, and how many of them take values: ten,
// and behind them room for the rest of a colour of 24 bits (38;2;R;G;B, or
// with its colour space 38:2:S:R:G:B) begun among the ten.
inline constexpr int kMaxParams = 10;
inline constexpr int kParamSlots = kMaxParams + 5;
// A parameter takes another digit only while it is below this.
inline constexpr int kMaxParamBeforeDigit = 199;
// The digits and ";" a mode sequence (ESC [ ? ... h) may hold; a byte more
// ends it as a sequence it is not.
inline constexpr int kMaxModeBytes = 32;
// The mode that gives bright backgrounds in place of blinking (ESC [ ? 33 h).
inline constexpr int kBrightBackgroundMode = 33;

// Every slot of a sequence just begun: a parameter left out counts as 1.
inline constexpr std::array<std::int16_t, kParamSlots> kUnsetParams = [] {
  std::array<std::int16_t, kParamSlots> ones{};
  for (auto& v : ones) v = 1;
  return ones;
}();

// The parameters of an ESC [ sequence.
struct SequenceParams {
  std::array<std::int16_t, kParamSlots> params = kUnsetParams;
  std::int16_t paramCount = 0;
  std::int16_t paramValue = 0;
  bool paramPresent = false;
  // Bit n: slot n came after a ":", a sub-parameter of the slot before it
  // (38:2::R:G:B); the parameter being read comes after one.
  std::uint16_t subParams = 0;
  bool afterColon = false;
  // Nothing read after ESC [ yet: a "?" or "=" here starts a mode sequence.
  bool opened = false;
  // A mode sequence's "?" or "=" (0 in any other), and the digits and ";"
  // after it as they came: where it turns out to be no mode sequence, they
  // are drawn as any sequence's bytes from the one that ends it on.
  std::uint8_t modeLead = 0;
  std::uint8_t modeLength = 0;
  std::array<char, kMaxModeBytes> modeBytes;

  // ESC [: every slot back to 1, nothing read yet.
  void reset() {
    params = kUnsetParams;
    paramCount = 0;
    paramValue = 0;
    paramPresent = false;
    subParams = 0;
    afterColon = false;
    opened = true;
    modeLead = 0;
  }
  // Stores the parameter being read. One without digits takes no slot
  // (but an empty sub-parameter does, as its place tells what it is), and
  // the slots behind the tenth take only what SGR reads as the rest of a
  // colour.
  void store() {
    if (paramCount < kParamSlots) {
      if (afterColon) [[unlikely]] {
        subParams = static_cast<std::uint16_t>(subParams | (1u << paramCount));
        params[static_cast<std::size_t>(paramCount++)] = paramPresent ? paramValue : 0;
      } else if (paramPresent) {
        params[static_cast<std::size_t>(paramCount++)] = paramValue;
      }
    }
    paramValue = 0;
    paramPresent = false;
    afterColon = false;
  }
  // Whether slot n is a sub-parameter of the slot before it.
  bool isSubParam(int n) const { return n > 0 && n < kParamSlots && ((subParams >> n) & 1) != 0; }
  // A slot as a count or a coordinate: 0 counts as 1.
  int countAt(int slot) const {
    int v = params[static_cast<std::size_t>(slot)];
    return v == 0 ? 1 : v;
  }
};

// The parameter bytes at the start of `bytes`: digits, ";" and ":" (which
// starts a sub-parameter of the one before it). Returns how
// many it took; stops before any other byte, and before a digit too many:
// once a parameter has reached 199 the sequence ends at its next digit,
// which is shown, so a parameter stops at 1989 and a fifth digit is printed.
// A parameter without digits takes no slot, and beyond the tenth they are
// dropped.
inline std::size_t takeParameterBytes(SequenceParams& p, std::string_view bytes) {
  // The parameter being read stays in locals (one store per digit through
  // memory would chain every digit to the one before).
  int value = p.paramValue;
  bool present = p.paramPresent;
  std::size_t i = 0;
  for (; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b >= '0' && b <= '9') {
      if (value >= kMaxParamBeforeDigit) break;
      value = value * 10 + (b - '0');
      present = true;
    } else if (b == ';' || b == ':') {
      p.paramValue = static_cast<std::int16_t>(value);
      p.paramPresent = present;
      p.store();
      p.afterColon = b == ':';
      value = 0;
      present = false;
    } else {
      break;
    }
  }
  p.paramValue = static_cast<std::int16_t>(value);
  p.paramPresent = present;
  if (i != 0) p.opened = false;
  return i;
}

// Whether a mode sequence's parameters name mode `n`.
bool namesMode(const SequenceParams& p, int n);
// ESC [ ... "h" (set) or "l" (reset): only ESC [ ? 33 does anything, bright
// backgrounds on the machine in place of blinking, or blinking back. Every
// other mode is taken and changes nothing.
void applyMode(platform::Machine& m, std::uint8_t final, const SequenceParams& p);

// What characters are drawn in: the attribute, and the exact colours of
// 24-bit and 256-colour codes beside it (the attribute then holds the
// nearest of its sixteen).
struct Pen {
  std::int16_t attribute = kResetAttribute;
  platform::ExactColours exact;
};

// How the colours of a pen are read: a monochrome screen keeps the colour
// bits as they are; where bit 7 is a bright background, an exact
// background's nearest colour may be one of the bright eight.
struct PenRules {
  bool monochrome = false;
  bool brightBackgrounds = false;
};

// What an SGR parameter up to 48 does to the pen: the bits of the attribute
// it keeps, the bits it sets, and for a colour, the colour map entry (masked
// by `colourBits`) that goes in at `shift`; the exact colours it clears (a
// colour of the sixteen takes the place of an exact one). 7 and the
// colours of 38 and 48 are `special`, done apart. The last entry stands
// for every parameter above 48: it changes nothing.
struct SgrEffect {
  std::uint8_t keep = 0xFF, set = 0, entry = 0, colourBits = 0, shift = 0;
  bool special = false;
  std::uint8_t clears = 0;  // kClearsFg and kClearsBg
};
inline constexpr std::uint8_t kClearsFg = 1, kClearsBg = 2;
inline constexpr std::size_t kNoSgrEffect = 49;
using SgrEffects = std::array<SgrEffect, kNoSgrEffect + 1>;

constexpr SgrEffects sgrEffects(bool colours) {
  SgrEffects t{};
  t[0] = {0, kResetAttribute, 0, 0, 0, false, kClearsFg | kClearsBg};
  t[1].set = 0x08;
  t[5].set = 0x80;
  t[7].special = t[38].special = t[48].special = true;
  // Monochrome keeps the colour bits as they are.
  for (std::uint8_t c = 0; c < 8 && colours; ++c) {
    t[30 + c] = {0xF8, 0, c, 7, 0, false, kClearsFg};
    t[40 + c] = {0x8F, 0, c, 7, 4, false, kClearsBg};
  }
  return t;
}
inline constexpr SgrEffects kColourSgr = sgrEffects(true);
inline constexpr SgrEffects kMonochromeSgr = sgrEffects(false);

// One entry's effect on an attribute, and on exact colours.
inline int attributeAfter(const SgrEffect& x, int a, const AnsiColourMap& colourMap) {
  return (a & x.keep) | x.set | ((colourMap[x.entry] & x.colourBits) << x.shift);
}
inline platform::ExactColours exactAfter(unsigned clears, platform::ExactColours exact) {
  if (clears & kClearsFg) exact.fg = 0;
  if (clears & kClearsBg) exact.bg = 0;
  return exact;
}
inline void applySgrEffect(const SgrEffect& x, Pen& pen, const AnsiColourMap& colourMap) {
  pen.attribute = static_cast<std::int16_t>(attributeAfter(x, pen.attribute, colourMap));
  pen.exact = exactAfter(x.clears, pen.exact);
}

// The parameter at slot `i` where it is `special`, or where the sequence
// has sub-parameters: its effect on the pen. Returns the last slot it took
// (a colour of 38 or 48 takes those after it).
int sgrSpecialAt(Pen& pen, const SequenceParams& params, int i, int count, const PenRules& rules,
                 const AnsiColourMap& colourMap);

// The pen after an SGR sequence whose parameters are stored. Besides the
// sixteen colours it takes 38 and 48 with ;2;R;G;B (24 bits) or ;5;N (the
// 256 colours), with ";" or as sub-parameters (38:2::R:G:B, 38:2:R:G:B,
// 38:5:N); a colour begun among the first ten parameters takes its values
// from the slots behind them. Inline, so that the caller keeps the pen in
// registers: a pen handed to a call and back goes through memory in
// pieces and is read back whole, which stalls.
[[gnu::always_inline]] inline Pen sgrPen(Pen pen, const SequenceParams& params,
                                         const PenRules& rules, const AnsiColourMap& colourMap) {
  const SgrEffects& effects = rules.monochrome ? kMonochromeSgr : kColourSgr;
  // Slots behind the tenth are read only as the rest of a colour.
  const int count = std::min<int>(params.paramCount, kParamSlots);
  const int acted = std::min(count, kMaxParams);
  const bool subParams = params.subParams != 0;
  int a = pen.attribute & 0xFF;
  // The exact colours the parameters since the last special one clear,
  // applied once (clearing is the same done once or twice).
  unsigned clears = 0;
  for (int i = 0; i < acted; ++i) {
    const auto v = static_cast<std::uint16_t>(params.params[static_cast<std::size_t>(i)]);
    const SgrEffect& x = effects[std::min<std::size_t>(v, kNoSgrEffect)];
    if (x.special || subParams) [[unlikely]] {
      // On a copy: the pen itself never has its address taken.
      Pen p{static_cast<std::int16_t>(a), exactAfter(clears, pen.exact)};
      i = sgrSpecialAt(p, params, i, count, rules, colourMap);
      a = p.attribute;
      pen.exact = p.exact;
      clears = 0;
    } else {
      a = attributeAfter(x, a, colourMap);
      clears |= x.clears;
    }
  }
  return Pen{static_cast<std::int16_t>(a), exactAfter(clears, pen.exact)};
}
// The attribute alone, as a screen without exact colours keeps it.
inline std::int16_t sgrAttribute(std::int16_t attribute, const SequenceParams& params,
                                 bool monochrome, const AnsiColourMap& colourMap) {
  return sgrPen(Pen{attribute, {}}, params, PenRules{monochrome, false}, colourMap).attribute;
}
// SGR as the final byte "m" does it: the parameter being read is stored, a
// sequence without parameters counts as a 0, then each applies in order.
[[gnu::always_inline]] inline Pen applySgr(SequenceParams& params, const Pen& pen,
                                           const PenRules& rules, const AnsiColourMap& colourMap) {
  params.store();
  if (params.paramCount == 0) {
    params.params[0] = 0;
    params.paramCount = 1;
  }
  return sgrPen(pen, params, rules, colourMap);
}
// PabloDraw's ESC [ 1 ; R ; G ; B t (a foreground of 24 bits) and
// ESC [ 0 ; R ; G ; B t (a background); any other parameters to "t" leave
// the pen as it is.
Pen pabloDrawColour(Pen pen, const SequenceParams& params, const PenRules& rules);

}  // namespace vorlan
