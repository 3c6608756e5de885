// Finding the next byte of interest in art quickly: every byte the line
// rule and the reader of art act on outside a sequence lies below 20h, and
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

}  // namespace vorlan
