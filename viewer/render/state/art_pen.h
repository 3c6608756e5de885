// The pen a screen draws with: its attribute, and on screens that keep
// them the exact colours of 24-bit and 256-colour codes beside it. The
// state reads and sets it through these, so that a screen without exact
// colours needs nothing for them.
#pragma once

#include <cstdint>

#include "viewer/render/reading/ansi_rules.h"

namespace vorlan {

// Whether a screen keeps the exact colours of 24-bit and 256-colour codes
// beside its attributes.
template <class Screen>
concept KeepsExactColours = requires(Screen& s) {
  s.exact();
  s.brightBackgrounds();
};

// The pen as the screen keeps it: the attribute, and the exact colours
// where it keeps them (elsewhere their nearest colours alone).
template <class Screen>
Pen pen(Screen& s) {
  if constexpr (KeepsExactColours<Screen>)
    return {s.attribute(), s.exact()};
  else
    return {s.attribute(), {}};
}

template <class Screen>
void setPen(Screen& s, const Pen& p) {
  s.attribute() = p.attribute;
  if constexpr (KeepsExactColours<Screen>) s.exact() = p.exact;
}

template <class Screen>
PenRules penRules(Screen& s) {
  if constexpr (KeepsExactColours<Screen>)
    return {s.monochrome(), s.brightBackgrounds()};
  else
    return {s.monochrome(), false};
}

// Blanks in the pen: its exact background goes with them, as terminals
// erase.
template <class Screen>
void fillInPen(Screen& s, int col1, int row1, int col2, int row2) {
  const auto attr = static_cast<std::uint8_t>(s.attribute());
  if constexpr (KeepsExactColours<Screen>)
    s.fill(col1, row1, col2, row2, ' ', attr, platform::ExactColours{0, s.exact().bg});
  else
    s.fill(col1, row1, col2, row2, ' ', attr);
}

}  // namespace vorlan
