// The literals and matches of a block chosen as the shortest path through
// it: the matches found at each place are kept, then each place's cheapest
// way to the block's end is worked out from the end back, in the costs of
// the codes the last path would get, a few times over (each path's codes
// make the next one's costs). Slower than deciding place by place, and
// smaller: a match that saves little gives way to literals and a longer
// match after them, and the codes fit the block they are written for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/deflate_block.h"

namespace platform {

class DeflateParse {
 public:
  // The most matches kept at one place.
  static constexpr int kMostAtPlace = 12;

  // Room for blocks of up to `places` bytes and `matches` matches.
  DeflateParse(std::size_t places, std::size_t matches);

  // The matches at the next place of the block, each `symbol << 25 |
  // distance << 9 | length` (the symbol the distance's), the shortest
  // first: for every length up to its own, a match may be cut short.
  void place(const std::uint32_t* matches, int count);
  std::size_t places() const { return counts_.size(); }
  // Whether another place may not find room.
  bool full() const {
    return counts_.size() >= step_.size() - 1 || matches_.size() + kMostAtPlace > matchRoom_;
  }

  // The path through the places given, the block's `bytes`, after `passes`
  // rounds of costs, the first from `codes` (the last block's, or a
  // guess), the others from the codes of the last path and what `out`
  // holds already (it is written in one block with them); one round only,
  // costed by what `out` holds, where that is enough to know its codes by.
  // Its literals and matches are added to `out`. The places are forgotten
  // after.
  void choose(const std::uint8_t* bytes, const DeflateCodeLengths& codes, int passes,
              DeflateTokens& out);

 private:
  // Costs in sixteenths of a bit of each literal, match length and
  // distance symbol (with its extra bits).
  struct Costs {
    std::array<std::uint32_t, 256> literal{};
    std::array<std::uint32_t, kDeflateMaxMatch + 1> length{};
    std::array<std::uint32_t, 30> distance{};
  };
  static Costs costsOf(const DeflateCodeLengths& codes);
  // The cheapest way from each place to the end, in `costs`.
  void shortestPath(const std::uint8_t* bytes, const Costs& costs);
  // The path from the first place, a step at a time: `visit(place,
  // length, distance)`, a distance of 0 for a literal.
  template <typename Visit>
  void walk(Visit visit) const {
    std::size_t p = 0, match = 0;  // the place and its first match
    while (p < counts_.size()) {
      const std::uint16_t step = step_[p];
      const std::size_t length = step & 511;
      visit(p, static_cast<int>(length),
            step == 1 ? 0 : static_cast<int>(matches_[match + (step >> 9)] >> 9 & 0xFFFF));
      for (const std::size_t end = p + length; p < end; ++p) match += counts_[p];
    }
  }
  // The codes the literals and matches `before` would get, and with them
  // the path found, `withPath`.
  DeflateCodeLengths codesOfPath(const std::uint8_t* bytes, const DeflateTokens& before,
                                 bool withPath) const;

  std::vector<std::uint8_t> counts_;    // matches at each place
  std::vector<std::uint32_t> matches_;  // the places' matches, one place after another
  std::size_t matchRoom_;
  // The cost from each place to the end (of the places a match reaches
  // from the one being costed), and its first step: 1 for a literal, else
  // the match's length and which of the place's matches it is, << 9.
  static constexpr std::size_t kAhead = 512;
  std::vector<std::uint32_t> cost_;
  std::vector<std::uint16_t> step_;
};

}  // namespace platform
