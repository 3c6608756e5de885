#include "platform/display/picture_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {

namespace {

// A block is written when this many literals and matches wait: codes made
// for a few hundred lines follow the picture as it changes, and their
// tables cost little beside them.
constexpr std::size_t kBlockItems = 1 << 14;

// The hash of four bytes that finds where they were last seen: 4096 places.
constexpr int kRecentBits = 12;

// Costs are counted in sixteenths of a bit.
constexpr int kBit = 16;

// How many bytes at `a` and `b` agree, up to `most`.
std::size_t agreeing(const std::uint8_t* a, const std::uint8_t* b, std::size_t most) {
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; n + 8 <= most; n += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) return n + static_cast<std::size_t>(std::countr_zero(x ^ y) >> 3);
    }
  }
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

std::uint32_t firstThree(const std::uint8_t* at) {
  std::uint32_t v;
  std::memcpy(&v, at, 4);
  return std::endian::native == std::endian::little ? v & 0xFFFFFF : v >> 8;
}

}  // namespace

PictureDeflate::PictureDeflate(std::size_t width, int cellWidth, Sink out)
    : lineBytes_(width + 1), out_(std::move(out)) {
  const std::size_t cell = static_cast<std::size_t>(std::max(cellWidth, 2));
  const std::size_t line = lineBytes_;
  // Along the line: runs of a colour, a glyph's dots repeating, the cells
  // to the left. Up the picture: the line above (and beside it, where a
  // shade's dots move along a dot a line), two lines above for the shades'
  // other phase, and four. What repeats elsewhere the hash below finds.
  const std::size_t tried[] = {1,        2,        4,    cell - 1, cell,     cell + 1,
                               2 * cell, line - 1, line, line + 1, 2 * line, 4 * line};
  for (std::size_t d : tried)
    if (d >= 1 && d <= kDeflateWindow &&
        std::find(distances_.begin(), distances_.end(), d) == distances_.end())
      distances_.push_back(d);
  // The nearest first: they cost the fewest extra bits.
  std::sort(distances_.begin(), distances_.end());
  distanceCost_.resize(distances_.size());
  // Before the first block's codes are known: about what they come to.
  DeflateCodeLengths guess;
  guess.litLen.assign(286, 6);
  std::fill(guess.litLen.begin(), guess.litLen.begin() + 256, 5);
  guess.dist.assign(30, 5);
  learnCosts(guess);
  // Room for a few windows' worth of lines, so that moving the last window
  // to the front is rare.
  window_.resize(2 * kDeflateWindow + lineBytes_ + 1);
  recent_.assign(std::size_t{1} << kRecentBits, 0);
  // zlib's header: deflate with a 32 KB window, no dictionary.
  const std::uint8_t header[2] = {0x78, 0x5E};
  out_(header, 2);
}

void PictureDeflate::learnCosts(const DeflateCodeLengths& codes) {
  // A symbol the last block did not use would get a long code.
  auto bits = [](std::uint8_t length) { return (length ? length : 15) * kBit; };
  for (int l = kDeflateMinMatch; l <= kDeflateMaxMatch; ++l)
    lengthCost_[static_cast<std::size_t>(l)] =
        bits(codes.litLen[static_cast<std::size_t>(257 + lengthSymbol(l))]) +
        lengthExtraBits(l) * kBit;
  for (std::size_t s = 0; s < farCost_.size(); ++s) farCost_[s] = bits(codes.dist[s]);
  for (std::size_t k = 0; k < distances_.size(); ++k) {
    const int d = static_cast<int>(distances_[k]);
    distanceCost_[k] =
        bits(codes.dist[static_cast<std::size_t>(distanceSymbol(d))]) + distanceExtraBits(d) * kBit;
  }
  // What a literal costs on average, weighed by how often each was used.
  long long sum = 0, count = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    const long long n = literalUses_[b] + 1;
    sum += n * bits(codes.litLen[b]);
    count += n;
  }
  literalCost_ = static_cast<int>(sum / count);
}

void PictureDeflate::line(const std::uint8_t* pixels) {
  if (filled_ + lineBytes_ > window_.size()) {
    // Only the last 32 KB can be matched: they move to the front.
    const std::size_t keep = std::min(filled_, kDeflateWindow);
    std::memmove(window_.data(), window_.data() + filled_ - keep, keep);
    moved_ += filled_ - keep;
    filled_ = keep;
  }
  std::uint8_t* at = window_.data() + filled_;
  at[0] = 0;  // no filter
  std::memcpy(at + 1, pixels, lineBytes_ - 1);
  adler_ = libdeflate_adler32(adler_, at, lineBytes_);
  tokenize(filled_, filled_ + lineBytes_);
  filled_ += lineBytes_;
  if (tokens_.size() >= kBlockItems) flush(false);
}

void PictureDeflate::tokenize(std::size_t from, std::size_t to) {
  const std::uint8_t* w = window_.data();
  for (std::size_t p = from; p < to;) {
    const std::size_t most = std::min<std::size_t>(kDeflateMaxMatch, to - p);
    std::size_t bestLength = 0, bestDistance = 0;
    if (most >= kDeflateMinMatch) {
      // A match must save what its literals would cost.
      int bestGain = 0;
      // The distances whose first three bytes agree, found for all of
      // them before any is followed (the window has room past its end for
      // a fourth byte).
      const std::uint32_t head = firstThree(w + p);
      const std::size_t count = distances_.size();
      std::uint32_t agree = 0;
      if (p >= distances_.back()) {
        for (std::size_t k = 0; k < count; ++k)
          agree |= static_cast<std::uint32_t>(firstThree(w + p - distances_[k]) == head) << k;
      } else {
        for (std::size_t k = 0; k < count && distances_[k] <= p; ++k)
          agree |= static_cast<std::uint32_t>(firstThree(w + p - distances_[k]) == head) << k;
      }
      for (; agree; agree &= agree - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(agree));
        const std::uint8_t* source = w + p - distances_[k];
        // A dearer distance pays only with a longer match: its byte past
        // the best one's end must agree too.
        if (bestLength && source[bestLength] != w[p + bestLength]) continue;
        const std::size_t length = agreeing(w + p, source, most);
        const int gain =
            static_cast<int>(length) * literalCost_ - lengthCost_[length] - distanceCost_[k];
        if (gain > bestGain) {
          bestGain = gain;
          bestLength = length;
          bestDistance = distances_[k];
          if (length == most) break;
        }
      }
      // Then where these four bytes were last seen.
      if (most >= 4) {
        std::uint32_t four;
        std::memcpy(&four, w + p, 4);
        std::uint32_t& slot = recent_[(four * 2654435761u) >> (32 - kRecentBits)];
        const auto here = static_cast<std::uint32_t>(moved_ + p);
        const std::size_t d = here - slot;
        slot = here;
        const bool reaches = d > 0 && d <= std::min(kDeflateWindow, p);
        const std::uint8_t* source = reaches ? w + p - d : w;
        if (reaches && bestLength < most && firstThree(source) == head &&
            (!bestLength || source[bestLength] == w[p + bestLength])) {
          const std::size_t length = agreeing(w + p, source, most);
          const int far = static_cast<int>(d);
          const int gain = static_cast<int>(length) * literalCost_ - lengthCost_[length] -
                           farCost_[static_cast<std::size_t>(distanceSymbol(far))] -
                           distanceExtraBits(far) * kBit;
          if (gain > bestGain) {
            bestLength = length;
            bestDistance = d;
          }
        }
      }
    }
    if (bestLength) {
      // The places inside the match are remembered too.
      if (p + bestLength + 3 <= to) {
        for (std::size_t q = p + 1; q < p + bestLength; ++q) {
          std::uint32_t four;
          std::memcpy(&four, w + q, 4);
          recent_[(four * 2654435761u) >> (32 - kRecentBits)] =
              static_cast<std::uint32_t>(moved_ + q);
        }
      }
      tokens_.match(static_cast<int>(bestLength), static_cast<int>(bestDistance));
      p += bestLength;
    } else {
      ++literalUses_[w[p]];
      tokens_.literal(w[p]);
      ++p;
    }
  }
}

void PictureDeflate::flush(bool final) {
  learnCosts(bits_.block(tokens_, final));
  tokens_.clear();
  literalUses_.fill(0);
  if (final) bits_.alignToByte();
  out_(bits_.data(), bits_.size());
  bits_.drop();
}

void PictureDeflate::finish() {
  flush(true);
  const std::uint8_t check[4] = {
      static_cast<std::uint8_t>(adler_ >> 24), static_cast<std::uint8_t>(adler_ >> 16),
      static_cast<std::uint8_t>(adler_ >> 8), static_cast<std::uint8_t>(adler_)};
  out_(check, 4);
}

}  // namespace platform
