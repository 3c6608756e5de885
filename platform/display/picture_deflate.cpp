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

// The hash of four bytes that heads the chains of places: 8192 chains, as
// pictures come out no smaller with more.
constexpr int kHashBits = 13;
// How many places of a chain are tried at most; a quarter of them once a
// match of kGoodLength is had.
constexpr int kChainTries = 16;
constexpr std::size_t kGoodLength = 32;
// A match this long is taken without looking further.
constexpr std::size_t kNiceLength = 128;
// A match this long is taken without looking one place on for a better.
constexpr std::size_t kLazyEnough = 16;
// A run of one byte longer than this leaves its middle out of the chains.
constexpr std::size_t kLongRun = 8;
// Bytes kept ahead of the next place, so that its match may be the longest.
constexpr std::size_t kLookahead = kDeflateMaxMatch + 1;
constexpr std::size_t kWindowMask = kDeflateWindow - 1;

// Costs are counted in sixteenths of a bit.
constexpr int kBit = 16;

// The smallest: a block of this many places is held, with room for this
// many matches (drawn art finds one or two at a place; a block ends early
// where they run out). Its literals and matches are written in blocks of
// about kBlockItems as the quick way's are, of one or more such parses:
// the codes' tables cost too much to make blocks of fewer.
constexpr std::size_t kParseBlock = 1 << 14;
constexpr std::size_t kParseMatches = 3 * kParseBlock;
// How many places of a chain are tried (a quarter of them once a match of
// kGoodLength is had), and the match long enough to stop looking and to
// take the places inside it as they are.
constexpr int kParseChainTries = 16;
constexpr std::size_t kParseNice = kDeflateMaxMatch;
// The shortest paths a block is costed by: the first from the last block's
// codes, the next from those the first path would get (one only where the
// block it joins knows its codes, deflate_parse.cpp).
constexpr int kParsePasses = 2;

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

std::uint32_t firstFour(const std::uint8_t* at) {
  std::uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

std::uint32_t hashOf(std::uint32_t four) { return (four * 2654435761u) >> (32 - kHashBits); }

std::uint32_t firstThree(const std::uint8_t* at) {
  std::uint32_t v;
  std::memcpy(&v, at, 4);
  return std::endian::native == std::endian::little ? v & 0xFFFFFF : v >> 8;
}

constexpr int kHashThreeBits = 15;
std::uint32_t hashOfThree(std::uint32_t three) {
  return (three * 2654435761u) >> (32 - kHashThreeBits);
}

}  // namespace

PictureDeflate::PictureDeflate(std::size_t width, int cellWidth, Sink out, PictureEffort effort)
    : lineBytes_(width + 1), out_(std::move(out)) {
  const std::size_t cell = static_cast<std::size_t>(std::max(cellWidth, 2));
  const std::size_t line = lineBytes_;
  // Along the line: runs of a colour and of two, the cell to the left. Up
  // the picture: the line above, and two lines above for the shades' other
  // phase. The chains would find most of these too, but not always within
  // their tries, and not the matches of three bytes.
  const std::size_t tried[] = {1, 2, cell, line, 2 * line};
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
  codes_ = guess;
  if (effort == PictureEffort::smallest) {
    // The block and the window behind it.
    parse_ = std::make_unique<DeflateParse>(kParseBlock, kParseMatches);
    tokens_.reserve(kBlockItems + kParseBlock);
    head3_.assign(std::size_t{1} << kHashThreeBits, 0);
    window_.resize(kDeflateWindow + kParseBlock + kLookahead + lineBytes_ + 4);
  } else {
    // Room for a few windows' worth of lines, so that moving the last
    // window to the front is rare.
    window_.resize(2 * kDeflateWindow + kLookahead + lineBytes_ + 4);
  }
  head_.assign(std::size_t{1} << kHashBits, 0);
  older_.assign(kDeflateWindow, 0);
  // zlib's header: deflate with a 32 KB window, no dictionary.
  const std::uint8_t header[2] = {0x78, 0x5E};
  out_(header, 2);
}

void PictureDeflate::learnCosts(const DeflateCodeLengths& codes) {
  // A symbol the last block did not use would get a long code.
  constexpr int kUnused = 15;
  auto bits = [](std::uint8_t length) { return (length ? length : kUnused) * kBit; };
  for (int l = kDeflateMinMatch; l <= kDeflateMaxMatch; ++l)
    lengthCost_[static_cast<std::size_t>(l)] = lengthBits(codes, l, kUnused) * kBit;
  for (std::size_t s = 0; s < farCost_.size(); ++s)
    farCost_[s] = distanceSymbolBits(codes, static_cast<int>(s), kUnused) * kBit;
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
  if (filled_ + lineBytes_ > window_.size() - 4) {
    // Only the last 32 KB before the next place can be matched: they and
    // the bytes after them move to the front.
    const std::size_t from = next_ > kDeflateWindow ? next_ - kDeflateWindow : 0;
    std::memmove(window_.data(), window_.data() + from, filled_ - from);
    moved_ += from;
    filled_ -= from;
    next_ -= from;
    remembered_ -= from;
    gridPlace_ = SIZE_MAX;  // its place has moved: measured again
  }
  std::uint8_t* at = window_.data() + filled_;
  at[0] = 0;  // no filter
  std::memcpy(at + 1, pixels, lineBytes_ - 1);
  adler_ = libdeflate_adler32(adler_, at, lineBytes_);
  filled_ += lineBytes_;
  if (parse_) {
    while (filled_ - next_ >= kParseBlock + kLookahead) {
      parseBlock(next_ + kParseBlock);
      if (tokens_.size() >= kBlockItems) flush(false);
    }
    return;
  }
  if (filled_ > kLookahead) tokenize(filled_ - kLookahead);
  if (tokens_.size() >= kBlockItems) flush(false);
}

void PictureDeflate::remember(std::size_t from, std::size_t to) {
  // (Through locals: the stores would otherwise make the compiler load the
  // tables' places again at every one.)
  const std::uint8_t* w = window_.data();
  std::uint16_t* heads = head_.data();
  std::uint16_t* older = older_.data();
  auto here = static_cast<std::uint32_t>(moved_ + from);
  for (std::size_t p = from; p < to; ++p, ++here) {
    std::uint16_t& head = heads[hashOf(firstFour(w + p))];
    // A place farther back than the window reaches leaves a step that
    // leads out of it, or one to a place whose bytes are checked anyway.
    older[here & kWindowMask] = static_cast<std::uint16_t>(here - head);
    head = static_cast<std::uint16_t>(here);
  }
  if (head3_.empty()) return;
  here = static_cast<std::uint32_t>(moved_ + from);
  for (std::size_t p = from; p < to; ++p, ++here)
    head3_[hashOfThree(firstThree(w + p))] = static_cast<std::uint16_t>(here);
}

PictureDeflate::Match PictureDeflate::bestMatch(std::size_t p, std::size_t most) const {
  Match best;
  if (most < kDeflateMinMatch) return best;
  const std::uint8_t* w = window_.data();
  // The distances of the grid whose first three bytes agree, found for all
  // of them before any is followed (the window has room past its end for a
  // fourth byte).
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
    // A dearer distance pays only with a longer match: its byte past the
    // best one's end must agree too.
    if (best.length && source[best.length] != w[p + best.length]) continue;
    const std::size_t length = agreeing(w + p, source, most);
    const int gain =
        static_cast<int>(length) * literalCost_ - lengthCost_[length] - distanceCost_[k];
    if (gain > best.gain) {
      best = Match{static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(distances_[k]),
                   gain};
      if (length == most) return best;
    }
  }
  if (most < 4 || best.length >= kNiceLength) return best;
  // Then the earlier places the same four bytes began, the nearest first.
  const std::uint32_t four = firstFour(w + p);
  const auto here = static_cast<std::uint32_t>(moved_ + p);
  const std::size_t reach = std::min(kDeflateWindow, p);
  int tries = best.length >= kGoodLength ? kChainTries / 4 : kChainTries;
  for (std::size_t back = static_cast<std::uint16_t>(here - head_[hashOf(four)]);
       back - 1 < reach && tries-- > 0;) {
    const std::uint8_t* source = w + p - back;
    if (firstFour(source) == four && (!best.length || source[best.length] == w[p + best.length])) {
      const std::size_t length = agreeing(w + p, source, most);
      const int far = static_cast<int>(back);
      const int gain = static_cast<int>(length) * literalCost_ - lengthCost_[length] -
                       farCost_[static_cast<std::size_t>(distanceSymbol(far))];
      if (gain > best.gain) {
        best = Match{static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(back), gain};
        if (length >= std::min(most, kNiceLength)) break;
      }
    }
    const std::uint16_t step = older_[(here - back) & kWindowMask];
    if (!step) break;
    back += step;
  }
  return best;
}

int PictureDeflate::matchesAt(std::size_t p, std::size_t most, std::uint32_t* found) {
  // A match of the grid's at the place before that ended short of its
  // limit is one byte shorter here, and needs no looking at.
  const bool following = p == gridPlace_ + 1;
  const std::size_t mostBefore = gridMost_;
  gridPlace_ = p;
  gridMost_ = most;
  if (most < kDeflateMinMatch) {
    gridLength_.fill(0);
    return 0;
  }
  const std::uint8_t* w = window_.data();
  // Those of the grid, then those of the chain, each longer than the chain
  // found before it (a farther one of the same length costs more).
  std::array<std::uint32_t, 8 + kParseChainTries> all;
  std::size_t count = 0;
  const std::uint32_t head = firstThree(w + p);
  for (std::size_t k = 0; k < distances_.size(); ++k) {
    const std::size_t d = distances_[k], before = following ? gridLength_[k] : 0;
    std::size_t length = 0;
    if (before > kDeflateMinMatch && before < mostBefore)
      length = before - 1;
    else if (d <= p && firstThree(w + p - d) == head)
      length = agreeing(w + p, w + p - d, most);
    gridLength_[k] = static_cast<std::uint16_t>(length);
    if (length) all[count++] = static_cast<std::uint32_t>(d << 9 | length);
  }
  {
    // The last place the same three bytes began: the chains find four.
    const auto here = static_cast<std::uint32_t>(moved_ + p);
    const std::size_t back = static_cast<std::uint16_t>(here - head3_[hashOfThree(head)]);
    if (back - 1 < std::min(kDeflateWindow, p) && firstThree(w + p - back) == head) {
      const std::size_t length = agreeing(w + p, w + p - back, most);
      all[count++] = static_cast<std::uint32_t>(back << 9 | length);
    }
  }
  std::size_t longest = 0;
  for (std::size_t k = 0; k < count; ++k) longest = std::max<std::size_t>(longest, all[k] & 511);
  if (most >= 4 && longest < std::min(most, kParseNice)) {
    const std::uint32_t four = firstFour(w + p);
    const auto here = static_cast<std::uint32_t>(moved_ + p);
    const std::size_t reach = std::min(kDeflateWindow, p);
    std::size_t chainLongest = 0;
    int tries = longest >= kGoodLength ? kParseChainTries / 4 : kParseChainTries;
    for (std::size_t back = static_cast<std::uint16_t>(here - head_[hashOf(four)]);
         back - 1 < reach && tries-- > 0;) {
      const std::uint8_t* source = w + p - back;
      if (firstFour(source) == four && source[chainLongest] == w[p + chainLongest]) {
        const std::size_t length = agreeing(w + p, source, most);
        if (length > chainLongest) {
          chainLongest = length;
          all[count++] = static_cast<std::uint32_t>(back << 9 | length);
          if (length >= std::min(most, kParseNice)) break;
        }
      }
      const std::uint16_t step = older_[(here - back) & kWindowMask];
      if (!step) break;
      back += step;
    }
  }
  // The shortest first (a few, mostly in order already); of those of one
  // distance symbol (one cost) only the longest, and no more than the
  // parse keeps, the longest.
  for (std::size_t k = 1; k < count; ++k)
    for (std::size_t j = k; j > 0 && (all[j - 1] & 511) > (all[j] & 511); --j)
      std::swap(all[j - 1], all[j]);
  std::uint32_t symbols = 0;
  int kept = 0;
  for (std::size_t k = count; k-- > 0 && kept < DeflateParse::kMostAtPlace;) {
    const int symbol = distanceSymbol(static_cast<int>(all[k] >> 9));
    if (symbols >> symbol & 1) continue;
    symbols |= 1u << symbol;
    found[kept++] = static_cast<std::uint32_t>(symbol) << 25 | all[k];
  }
  std::reverse(found, found + kept);
  return kept;
}

void PictureDeflate::parseBlock(std::size_t end) {
  const std::size_t hashable = filled_ >= 3 ? filled_ - 3 : 0;
  std::uint32_t found[DeflateParse::kMostAtPlace];
  std::size_t p = next_;
  while (p < end && !parse_->full()) {
    // The places before this one into the chains, this one after its
    // search.
    const std::size_t known = std::min(p, hashable);
    if (remembered_ < known) {
      remember(remembered_, known);
      remembered_ = known;
    }
    const int count = matchesAt(p, std::min<std::size_t>(kDeflateMaxMatch, filled_ - p), found);
    parse_->place(found, count);
    ++p;
    // The places inside a match long enough: taken as the match takes them.
    if (count && (found[count - 1] & 511) >= kParseNice) {
      for (std::size_t skip = (found[count - 1] & 511) - 1; skip && p < end && !parse_->full();
           --skip, ++p)
        parse_->place(nullptr, 0);
    }
  }
  parse_->choose(window_.data() + next_, codes_, kParsePasses, tokens_);
  next_ = p;
}

void PictureDeflate::tokenize(std::size_t to) {
  const std::uint8_t* w = window_.data();
  std::size_t p = next_;
  // The places up to `place` into the chains, those with four bytes after
  // them.
  const std::size_t hashable = filled_ >= 3 ? filled_ - 3 : 0;
  auto rememberUpTo = [&](std::size_t place) {
    place = std::min(place, hashable);
    if (remembered_ < place) {
      remember(remembered_, place);
      remembered_ = place;
    }
  };
  while (p < to) {
    // The places before this one go into the chains first (those of a
    // match taken among them), the place itself only after its search.
    rememberUpTo(p);
    const std::size_t most = std::min<std::size_t>(kDeflateMaxMatch, filled_ - p);
    const bool lookOn = !(waiting_ && held_.length >= kLazyEnough);
    const Match found = lookOn ? bestMatch(p, most) : Match{};
    if (waiting_ && held_.length && (!lookOn || found.gain <= held_.gain)) {
      // The match one place back saves more.
      tokens_.match(static_cast<int>(held_.length), static_cast<int>(held_.distance));
      if (held_.distance == 1 && held_.length > kLongRun) {
        // A run of one byte: its places all hold the same four bytes, and
        // its first and last few stand for the rest in the chains.
        rememberUpTo(p + 1);
        remembered_ = std::max(remembered_, std::min(p + held_.length - 5, hashable));
      }
      p += held_.length - 1;
      waiting_ = false;
      held_ = Match{};
      continue;
    }
    if (waiting_) {
      ++literalUses_[w[p - 1]];
      tokens_.literal(w[p - 1]);
    }
    waiting_ = true;
    held_ = found;
    ++p;
  }
  next_ = p;
}

void PictureDeflate::flush(bool final) {
  codes_ = bits_.block(tokens_, final);
  learnCosts(codes_);
  tokens_.clear();
  literalUses_.fill(0);
  if (final) bits_.alignToByte();
  out_(bits_.data(), bits_.size());
  bits_.drop();
}

void PictureDeflate::finish() {
  if (parse_) {
    // Blocks to the end: more than one where the parse runs out of room.
    do {
      parseBlock(filled_);
      if (next_ < filled_ && tokens_.size() >= kBlockItems) flush(false);
    } while (next_ < filled_);
    flush(true);
    writeCheck();
    return;
  }
  tokenize(filled_);
  if (waiting_ && held_.length) {
    tokens_.match(static_cast<int>(held_.length), static_cast<int>(held_.distance));
  } else if (waiting_) {
    ++literalUses_[window_[next_ - 1]];
    tokens_.literal(window_[next_ - 1]);
  }
  waiting_ = false;
  flush(true);
  writeCheck();
}

void PictureDeflate::writeCheck() {
  const std::uint8_t check[4] = {
      static_cast<std::uint8_t>(adler_ >> 24), static_cast<std::uint8_t>(adler_ >> 16),
      static_cast<std::uint8_t>(adler_ >> 8), static_cast<std::uint8_t>(adler_)};
  out_(check, 4);
}

}  // namespace platform
