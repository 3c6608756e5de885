// The pace of art sent over a modem: each character travels as ten bits
// (a start bit, eight data bits and a stop bit), so a modem of N bits a
// second carries N/10 characters a second: 240 at 2400 bps, 2880 at 28800.
#pragma once

#include <cstdint>

namespace vorlan {

inline constexpr int kModemBitsPerCharacter = 10;
// The speeds a modem line is given in: the slowest sensible, and beyond
// the fastest that ever carried art.
inline constexpr int kMinModemBps = 300;
inline constexpr int kMaxModemBps = 1'000'000;

// The first nanosecond, counted from the first bit sent, by which `count`
// characters have arrived.
inline std::int64_t modemArrivalNanos(std::int64_t count, int bps) {
  const __int128 bits = static_cast<__int128>(count) * kModemBitsPerCharacter * 1'000'000'000;
  return static_cast<std::int64_t>((bits + bps - 1) / bps);
}

// How many characters have arrived `nanos` after the first bit sent.
inline std::int64_t modemCharactersBy(std::int64_t nanos, int bps) {
  if (nanos <= 0) return 0;
  return static_cast<std::int64_t>(static_cast<__int128>(nanos) * bps /
                                   (static_cast<__int128>(kModemBitsPerCharacter) * 1'000'000'000));
}

}  // namespace vorlan
