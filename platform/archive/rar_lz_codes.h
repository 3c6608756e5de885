// The length and distance codes that RAR 2.0 and RAR 2.9 share: a code
// stands for a base, and the bits after it for the rest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/archive/rar_bits.h"

namespace platform {

struct RarCodeBase {
  std::uint32_t base;
  unsigned extraBits;
};

// Lengths: 8 of one, then runs of four with one more extra bit each.
inline constexpr std::array<RarCodeBase, 28> kRarLengths = [] {
  std::array<RarCodeBase, 28> table{};
  std::uint32_t base = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const unsigned bits = i < 8 ? 0 : static_cast<unsigned>(i - 4) / 4;
    table[i] = {base, bits};
    base += 1u << bits;
  }
  return table;
}();

// Distances: four of one, pairs with one more extra bit each up to 16, then
// steps of 64 KB up to 1 MB (RAR 2.0 stops there, at 48 codes) and of
// 256 KB up to 4 MB.
inline constexpr std::array<RarCodeBase, 60> kRarDistances = [] {
  std::array<RarCodeBase, 60> table{};
  std::uint32_t base = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const unsigned bits = i < 4 ? 0 : i < 34 ? static_cast<unsigned>(i - 2) / 2 : i < 48 ? 16 : 18;
    table[i] = {base, bits};
    base += 1u << bits;
  }
  return table;
}();

// The distances of the short matches, of two bytes.
inline constexpr RarCodeBase kRarShortDistances[8] = {{0, 2},  {4, 2},  {8, 3},   {16, 4},
                                                      {32, 5}, {64, 6}, {128, 6}, {192, 6}};

// Longer distances pay for their length: a match that far is at least
// this much longer than its code says.
inline std::uint32_t distanceBonus(std::uint32_t distance) {
  return (distance >= 0x2000 ? 1 : 0) + (distance >= 0x40000 ? 1 : 0);
}

inline std::uint32_t withExtra(RarBits& bits, const RarCodeBase& code) {
  return code.base + (code.extraBits > 0 ? bits.read(code.extraBits) : 0);
}

}  // namespace platform
