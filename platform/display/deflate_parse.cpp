#include "platform/display/deflate_parse.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Costs are counted in sixteenths of a bit.
constexpr std::uint32_t kBit = 16;
// What a symbol the codes do not have would cost if the path took it: about
// what a rare one's code comes to, dear enough that a path does not take
// many of them on trust, and not so dear that it never tries one.
constexpr std::uint32_t kUnusedLiteral = 13, kUnusedLength = 13, kUnusedDistance = 10;
// The literals and matches a block holds already from which its codes are
// known well enough to cost a path in.
constexpr std::size_t kKnownEnough = 1024;

// The cheapest of `length[l] + after[l]` for l from `from` to `to` into
// `least`, and the first l it is had at into `at`: the inner loop of the
// path, where most of its time goes, four lengths at a time where SSE2 is.
// (The costs stay below 2^31, so that signed comparisons order them.)
void cheapestLength(const std::uint32_t* length, const std::uint32_t* after, std::size_t from,
                    std::size_t to, std::uint32_t& least, std::size_t& at) {
  std::size_t l = from;
#if defined(__SSE2__)
  if (to - from >= 7) {
    __m128i best = _mm_set1_epi32(INT32_MAX), bestAt = _mm_setzero_si128();
    auto first = static_cast<int>(from);
    __m128i place = _mm_setr_epi32(first, first + 1, first + 2, first + 3);
    const __m128i four = _mm_set1_epi32(4);
    for (; l + 3 <= to; l += 4) {
      const __m128i cost =
          _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(length + l)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + l)));
      const __m128i less = _mm_cmplt_epi32(cost, best);
      best = _mm_or_si128(_mm_and_si128(less, cost), _mm_andnot_si128(less, best));
      bestAt = _mm_or_si128(_mm_and_si128(less, place), _mm_andnot_si128(less, bestAt));
      place = _mm_add_epi32(place, four);
    }
    alignas(16) std::uint32_t costs[4], places[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(costs), best);
    _mm_store_si128(reinterpret_cast<__m128i*>(places), bestAt);
    for (int i = 0; i < 4; ++i)
      if (costs[i] < least || (costs[i] == least && places[i] < at)) {
        least = costs[i];
        at = places[i];
      }
  }
#endif
  for (; l <= to; ++l) {
    const std::uint32_t cost = length[l] + after[l];
    if (cost < least) {
      least = cost;
      at = l;
    }
  }
}

}  // namespace

DeflateParse::DeflateParse(std::size_t places, std::size_t matches)
    : matchRoom_(matches), cost_(kAhead + kDeflateMaxMatch + 1), step_(places + 1) {
  counts_.reserve(places);
  matches_.reserve(matches);
}

void DeflateParse::place(const std::uint32_t* matches, int count) {
  counts_.push_back(static_cast<std::uint8_t>(count));
  matches_.insert(matches_.end(), matches, matches + count);
}

DeflateParse::Costs DeflateParse::costsOf(const DeflateCodeLengths& codes) {
  Costs c;
  auto bits = [](std::uint8_t length, std::uint32_t unused) {
    return (length ? length : unused) * kBit;
  };
  for (std::size_t b = 0; b < 256; ++b) c.literal[b] = bits(codes.litLen[b], kUnusedLiteral);
  for (int l = kDeflateMinMatch; l <= kDeflateMaxMatch; ++l)
    c.length[static_cast<std::size_t>(l)] =
        static_cast<std::uint32_t>(lengthBits(codes, l, kUnusedLength)) * kBit;
  for (std::size_t s = 0; s < 30; ++s)
    c.distance[s] = static_cast<std::uint32_t>(
                        distanceSymbolBits(codes, static_cast<int>(s), kUnusedDistance)) *
                    kBit;
  return c;
}

void DeflateParse::shortestPath(const std::uint8_t* bytes, const Costs& costs) {
  const std::size_t n = counts_.size();
  // The costs of the places a match reaches from here on, no more: each
  // at its place modulo kAhead, and those of the first 259 again past
  // kAhead, so that the 259 after any place lie one after another.
  auto keep = [&](std::size_t p, std::uint32_t cost) {
    const std::size_t at = p & (kAhead - 1);
    cost_[at] = cost;
    if (at <= kDeflateMaxMatch) cost_[at + kAhead] = cost;
  };
  keep(n, 0);
  std::size_t next = matches_.size();  // past the matches of the place being costed
  for (std::size_t p = n; p-- > 0;) {
    const std::uint32_t* after = cost_.data() + (p & (kAhead - 1));
    std::uint32_t bestCost = costs.literal[bytes[p]] + after[1], bestStep = 1;
    const int count = counts_[p];
    next -= static_cast<std::size_t>(count);
    if (count) {
      const std::uint32_t* at = matches_.data() + next;
      // For each length, the cheapest distance among the matches that
      // reach it: the matches come shortest first, so from the longest
      // down, the cheapest of those seen so far.
      std::array<std::uint32_t, kMostAtPlace> distanceCost, cheapest;
      std::uint32_t cheapestSoFar = UINT32_MAX;
      for (int k = count; k-- > 0;) {
        const std::uint32_t cost = costs.distance[static_cast<std::size_t>(at[k] >> 25)];
        distanceCost[static_cast<std::size_t>(k)] = cost;
        if (cost < cheapestSoFar) {
          cheapestSoFar = cost;
          cheapest[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(k);
        } else {
          cheapest[static_cast<std::size_t>(k)] = cheapest[static_cast<std::size_t>(k) + 1];
        }
      }
      const std::size_t room = n - p;
      std::size_t length = kDeflateMinMatch;
      for (int k = 0; k < count && length <= room; ++k) {
        // The cheapest length of those this match adds, then its distance.
        const std::size_t longest = std::min<std::size_t>(at[k] & 511, room);
        if (length > longest) continue;
        std::uint32_t least = UINT32_MAX;
        std::size_t chosenLength = 0;
        cheapestLength(costs.length.data(), after, length, longest, least, chosenLength);
        length = longest + 1;
        const auto c = static_cast<std::size_t>(cheapest[static_cast<std::size_t>(k)]);
        if (least + distanceCost[c] < bestCost) {
          bestCost = least + distanceCost[c];
          bestStep = static_cast<std::uint32_t>(c << 9 | chosenLength);
        }
      }
    }
    keep(p, bestCost);
    step_[p] = static_cast<std::uint16_t>(bestStep);
  }
}

DeflateCodeLengths DeflateParse::codesOfPath(const std::uint8_t* bytes, const DeflateTokens& before,
                                             bool withPath) const {
  std::vector<std::uint32_t> litLen(before.litLenCounts().begin(), before.litLenCounts().end());
  std::vector<std::uint32_t> dist(before.distanceCounts().begin(), before.distanceCounts().end());
  litLen[256] = 1;  // the end of the block
  if (withPath)
    walk([&](std::size_t p, int length, int distance) {
      if (!distance) {
        ++litLen[bytes[p]];
        return;
      }
      ++litLen[static_cast<std::size_t>(257 + lengthSymbol(length))];
      ++dist[static_cast<std::size_t>(distanceSymbol(distance))];
    });
  return DeflateCodeLengths{huffmanLengths(litLen, 15), huffmanLengths(dist, 15)};
}

void DeflateParse::choose(const std::uint8_t* bytes, const DeflateCodeLengths& codes, int passes,
                          DeflateTokens& out) {
  if (out.size() >= kKnownEnough) {
    // The block these join knows its codes well enough already: one path
    // in them does as well as more.
    passes = 1;
    shortestPath(bytes, costsOf(codesOfPath(bytes, out, false)));
  } else {
    shortestPath(bytes, costsOf(codes));
  }
  for (int pass = 1; pass < passes; ++pass)
    shortestPath(bytes, costsOf(codesOfPath(bytes, out, true)));
  walk([&](std::size_t p, int length, int distance) {
    if (distance)
      out.match(length, distance);
    else
      out.literal(bytes[p]);
  });
  counts_.clear();
  matches_.clear();
}

}  // namespace platform
