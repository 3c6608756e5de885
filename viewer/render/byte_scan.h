// Finding the next byte of interest in art quickly: every byte the line
// rule and the interpreter act on outside a sequence lies below 20h, and
// most art bytes do not.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlan {

// The first index from `i` on (before `end`) whose byte is below 20h, or
// `end`. Looks at sixteen or eight bytes at a time.
inline std::size_t skipToControlByte(std::string_view bytes, std::size_t i, std::size_t end) {
#if defined(__SSE2__)
  // Sixteen at a time: a byte below 20h is the lesser of itself and 1Fh.
  const __m128i top = _mm_set1_epi8(0x1F);
  for (; i + 16 <= end; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, top), v)))
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= end; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes.data() + i, sizeof w);
      // The lowest byte below 20h sets the top bit of its byte here (bytes
      // above it may show false ones, which the lowest one hides).
      const std::uint64_t below = (w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull;
      if (below) return i + static_cast<std::size_t>(std::countr_zero(below) >> 3);
    }
  }
  while (i < end && static_cast<std::uint8_t>(bytes[i]) >= 0x20) ++i;
  return i;
}

// The first index from `i` on (before `end`) whose byte is 0, CR or Ctrl-Z,
// the bytes the line rule acts on in every line, or `end`. Looks at sixteen
// or eight bytes at a time.
inline std::size_t findLineRuleByte(std::string_view bytes, std::size_t i, std::size_t end) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(0x1A);
  for (; i + 16 <= end; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, cr)),
                                      _mm_cmpeq_epi8(v, eof));
    if (const int found = _mm_movemask_epi8(hits))
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
    // The top bit of each byte that is 0 (bytes above the lowest may show
    // false ones, which the lowest one hides).
    auto zeroBytes = [&](std::uint64_t w) { return (w - ones) & ~w & tops; };
    for (; i + 8 <= end; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes.data() + i, sizeof w);
      const std::uint64_t found =
          zeroBytes(w) | zeroBytes(w ^ (ones * '\r')) | zeroBytes(w ^ (ones * 0x1A));
      if (found) return i + static_cast<std::size_t>(std::countr_zero(found) >> 3);
    }
  }
  for (; i < end; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == 0 || b == '\r' || b == 0x1A) break;
  }
  return i;
}

}  // namespace vorlan
