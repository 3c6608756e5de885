// RAR 1.5's method: LZ77 over a 64 KB window with no transmitted tables.
// Literals, match distances and the flag bytes that choose between them are
// coded by their rank in lists that are reordered as symbols are seen, the
// ranks by fixed prefix codes picked by running averages. A run of literals
// switches to a mode where a literal costs no flag bits.
#include <algorithm>

#include "platform/archive/rar_unpack.h"

namespace platform {
namespace {

// The fixed rank codes: each table gives, for its code lengths from the
// shortest, the left-justified 16-bit bound below which a code of that
// length lies (the last bound is 0xFFFF), and the rank of the first code of
// each length.
struct RankCode {
  std::array<std::uint16_t, 11> bound;
  std::array<std::uint16_t, 13> firstRank;
};
// Lengths, matches that reuse an old distance and long matches.
constexpr RankCode kL1{
    {0x8000, 0xA000, 0xC000, 0xD000, 0xE000, 0xEA00, 0xEE00, 0xF000, 0xF200, 0xF200, 0xFFFF},
    {0, 0, 0, 2, 3, 5, 7, 11, 16, 20, 24, 32, 32}};
constexpr RankCode kL2{
    {0xA000, 0xC000, 0xD000, 0xE000, 0xEA00, 0xEE00, 0xF000, 0xF200, 0xF240, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 5, 7, 9, 13, 18, 22, 26, 34, 36}};
// Ranks of literals, distances and flag bytes, from the most to the least
// skewed.
constexpr RankCode kHf0{
    {0x8000, 0xC000, 0xE000, 0xF200, 0xF200, 0xF200, 0xF200, 0xF200, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 8, 16, 24, 33, 33, 33, 33, 33}};
constexpr RankCode kHf1{
    {0x2000, 0xC000, 0xE000, 0xF000, 0xF200, 0xF200, 0xF7E0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 4, 44, 60, 76, 80, 80, 127}};
constexpr RankCode kHf2{
    {0x1000, 0x2400, 0x8000, 0xC000, 0xFA00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 2, 7, 53, 117, 233, 0, 0}};
constexpr RankCode kHf3{
    {0x0800, 0x2400, 0xEE00, 0xFE80, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 0, 2, 16, 218, 251, 0, 0}};
constexpr RankCode kHf4{
    {0xFF00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}};
constexpr const RankCode* kRankCodes[] = {&kL1, &kL2, &kHf0, &kHf1, &kHf2, &kHf3, &kHf4};
enum { kRankL1, kRankL2, kRankHf0, kRankHf1, kRankHf2, kRankHf3, kRankHf4 };

// The short matches' length codes: their bit counts and patterns, for the
// two regimes of the average short length. Entry 1 (or 3) is as long as
// the toggled bit says.
constexpr std::uint8_t kShortLength1[16] = {1, 3, 4, 4, 5, 6, 7, 8, 8, 4, 4, 5, 6, 6, 4, 0};
constexpr std::uint8_t kShortPattern1[15] = {0x00, 0xA0, 0xD0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE,
                                             0xFF, 0xC0, 0x80, 0x90, 0x98, 0x9C, 0xB0};
constexpr std::uint8_t kShortLength2[16] = {2, 3, 3, 3, 4, 4, 5, 6, 6, 4, 4, 5, 6, 6, 4, 0};
constexpr std::uint8_t kShortPattern2[15] = {0x00, 0x40, 0x60, 0xA0, 0xD0, 0xE0, 0xF0, 0xF8,
                                             0xFC, 0xC0, 0x80, 0x90, 0x98, 0x9C, 0xB0};

// Puts a list's ranks back into eight bands of 32, and the counters that
// say where each band's next promotion goes.
void regroup(std::array<std::uint16_t, 256>& list, std::array<std::uint8_t, 256>& next) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i] = static_cast<std::uint16_t>((list[i] & ~0xFFu) | (7 - i / 32));
  }
  next.fill(0);
  for (int band = 6; band >= 0; --band) next[band] = static_cast<std::uint8_t>((7 - band) * 32);
}

// Takes the entry at place in a list (its high byte is the value, its low
// byte a use count that picks its band) and moves it up into the place its
// band's counter points at. Returns the entry as it was.
std::uint16_t promote(std::array<std::uint16_t, 256>& list, std::array<std::uint8_t, 256>& next,
                      std::size_t place, unsigned limit) {
  std::uint16_t entry = 0;
  std::uint32_t bumped = 0;
  std::size_t target = 0;
  while (true) {
    entry = list[place];
    bumped = entry;
    target = next[bumped & 0xFF]++;
    ++bumped;
    if ((bumped & 0xFF) <= limit && (bumped & 0xFF) != 0) break;
    regroup(list, next);
  }
  list[place] = list[target];
  list[target] = static_cast<std::uint16_t>(bumped);
  return entry;
}

}  // namespace

void RarUnpacker::reset15() {
  State15& s = s15_;
  for (unsigned i = 0; i < 256; ++i) {
    s.chSet[i] = s.chSetB[i] = static_cast<std::uint16_t>(i << 8);
    s.chSetA[i] = static_cast<std::uint16_t>(i);
    s.chSetC[i] = static_cast<std::uint16_t>(((256 - i) & 0xFF) << 8);
  }
  s.nToPl.fill(0);
  s.nToPlB.fill(0);
  s.nToPlC.fill(0);
  regroup(s.chSetB, s.nToPlB);
  s.avrPlcB = s.avrLn1 = s.avrLn2 = s.avrLn3 = s.numHuf = s.buf60 = 0;
  s.avrPlc = 0x3500;
  s.maxDist3 = 0x2001;
  s.nhfb = s.nlzb = 0x80;
  s.oldDist.fill(0);
  s.oldDistPtr = 0;
  s.lastDist = s.lastLength = 0;
}

void RarUnpacker::begin15(RarBits& bits) {
  State15& s = s15_;
  s.flagBuf = 0;
  s.stMode = false;
  s.lCount = 0;
  s.flagsCnt = 8;
  if (size_ > 0) readFlags15(bits);
}

unsigned RarUnpacker::decodeNumber15(RarBits& bits, int table, unsigned startBits) {
  const RankCode& code = *kRankCodes[table];
  const unsigned field = bits.peek16() & 0xFFF0;
  std::size_t i = 0;
  while (code.bound[i] <= field) {
    ++i;
    ++startBits;
  }
  bits.skip(startBits);
  const unsigned below = i > 0 ? code.bound[i - 1] : 0;
  return ((field - below) >> (16 - startBits)) + code.firstRank[startBits];
}

void RarUnpacker::remember15(std::uint32_t distance, std::uint32_t length) {
  State15& s = s15_;
  s.oldDist[s.oldDistPtr] = distance;
  s.oldDistPtr = (s.oldDistPtr + 1) & 3;
  s.lastDist = distance;
  s.lastLength = length;
  copy(distance, length);
}

bool RarUnpacker::readFlags15(RarBits& bits) {
  State15& s = s15_;
  unsigned place = decodeNumber15(bits, kRankHf2, 5);
  if (place >= s.chSetC.size()) return true;
  s.flagBuf = promote(s.chSetC, s.nToPlC, place, 0xFF) >> 8;
  return true;
}

bool RarUnpacker::shortMatch15(RarBits& bits) {
  State15& s = s15_;
  s.numHuf = 0;
  unsigned field = bits.peek16();
  if (s.lCount == 2) {
    bits.skip(1);
    if (field >= 0x8000) {
      copy(s.lastDist, s.lastLength);
      return true;
    }
    field = (field << 1) & 0xFFFF;
    s.lCount = 0;
  }
  const unsigned top = field >> 8;
  const bool low = s.avrLn1 < 37;
  const std::uint8_t* lengths = low ? kShortLength1 : kShortLength2;
  const std::uint8_t* patterns = low ? kShortPattern1 : kShortPattern2;
  const std::size_t toggled = low ? 1 : 3;
  auto bitsOf = [&](std::size_t i) { return i == toggled ? s.buf60 + 3 : lengths[i]; };
  std::size_t code = 0;
  for (; code < 15; ++code) {
    const unsigned mask = ~(0xFFu >> bitsOf(code)) & 0xFF;
    if (((top ^ patterns[code]) & mask) == 0) break;
  }
  bits.skip(bitsOf(code));

  std::uint32_t length = static_cast<std::uint32_t>(code);
  if (length >= 9) {
    if (length == 9) {
      ++s.lCount;
      copy(s.lastDist, s.lastLength);
      return true;
    }
    s.lCount = 0;
    if (length == 14) {
      length = decodeNumber15(bits, kRankL2, 3) + 5;
      const std::uint32_t distance = (bits.peek16() >> 1) | 0x8000;
      bits.skip(15);
      s.lastLength = length;
      s.lastDist = distance;
      copy(distance, length);
      return true;
    }
    const std::uint32_t distance = s.oldDist[(s.oldDistPtr - (length - 9)) & 3];
    const std::uint32_t code2 = length;
    length = decodeNumber15(bits, kRankL1, 2) + 2;
    if (length == 0x101 && code2 == 10) {
      s.buf60 ^= 1;
      return true;
    }
    if (distance > 256) ++length;
    if (distance >= s.maxDist3) ++length;
    remember15(distance, length);
    return true;
  }
  s.lCount = 0;
  s.avrLn1 += length;
  s.avrLn1 -= s.avrLn1 >> 4;
  const std::size_t place = decodeNumber15(bits, kRankHf2, 5) & 0xFF;
  std::uint32_t distance = s.chSetA[place];
  if (place > 0) std::swap(s.chSetA[place], s.chSetA[place - 1]);
  remember15(distance + 1, length + 2);
  return true;
}

bool RarUnpacker::longMatch15(RarBits& bits) {
  State15& s = s15_;
  s.numHuf = 0;
  s.nlzb += 16;
  if (s.nlzb > 0xFF) {
    s.nlzb = 0x90;
    s.nhfb >>= 1;
  }
  const unsigned oldAvr2 = s.avrLn2;
  std::uint32_t length = 0;
  unsigned field = bits.peek16();
  if (s.avrLn2 >= 122) {
    length = decodeNumber15(bits, kRankL2, 3);
  } else if (s.avrLn2 >= 64) {
    length = decodeNumber15(bits, kRankL1, 2);
  } else if (field < 0x100) {
    length = field;
    bits.skip(16);
  } else {
    while (((field << length) & 0x8000) == 0) ++length;
    bits.skip(length + 1);
  }
  s.avrLn2 += length;
  s.avrLn2 -= s.avrLn2 >> 5;

  unsigned place = s.avrPlcB > 0x28FF   ? decodeNumber15(bits, kRankHf2, 5)
                   : s.avrPlcB > 0x06FF ? decodeNumber15(bits, kRankHf1, 5)
                                        : decodeNumber15(bits, kRankHf0, 4);
  s.avrPlcB += place;
  s.avrPlcB -= s.avrPlcB >> 8;
  const std::uint32_t high = promote(s.chSetB, s.nToPlB, place & 0xFF, 0xFF) & 0xFF00u;
  const std::uint32_t distance = (high | (bits.peek16() >> 8)) >> 1;
  bits.skip(7);

  const unsigned oldAvr3 = s.avrLn3;
  if (length != 1 && length != 4) {
    if (length == 0 && distance <= s.maxDist3) {
      ++s.avrLn3;
      s.avrLn3 -= s.avrLn3 >> 8;
    } else if (s.avrLn3 > 0) {
      --s.avrLn3;
    }
  }
  length += 3;
  if (distance >= s.maxDist3) ++length;
  if (distance <= 256) length += 8;
  s.maxDist3 = oldAvr3 > 0xB0 || (s.avrPlc >= 0x2A00 && oldAvr2 < 0x40) ? 0x7F00 : 0x2001;
  remember15(distance, length);
  return true;
}

bool RarUnpacker::literal15(RarBits& bits) {
  State15& s = s15_;
  const unsigned field = bits.peek16();
  unsigned place = s.avrPlc > 0x75FF   ? decodeNumber15(bits, kRankHf4, 8)
                   : s.avrPlc > 0x5DFF ? decodeNumber15(bits, kRankHf3, 6)
                   : s.avrPlc > 0x35FF ? decodeNumber15(bits, kRankHf2, 5)
                   : s.avrPlc > 0x0DFF ? decodeNumber15(bits, kRankHf1, 5)
                                       : decodeNumber15(bits, kRankHf0, 4);
  place &= 0xFF;
  if (s.stMode) {
    if (place == 0 && field > 0x0FFF) place = 0x100;
    if (place == 0) {
      // An escape: back to flag bytes, or a short match of its own.
      const unsigned next = bits.peek16();
      bits.skip(1);
      if (next & 0x8000) {
        s.numHuf = 0;
        s.stMode = false;
        return true;
      }
      const std::uint32_t length = (next & 0x4000) ? 4 : 3;
      bits.skip(1);
      std::uint32_t distance = decodeNumber15(bits, kRankHf2, 5);
      distance = (distance << 5) | (bits.peek16() >> 11);
      bits.skip(5);
      copy(distance, length);
      return true;
    }
    --place;
  } else if (s.numHuf++ >= 16 && s.flagsCnt == 0) {
    s.stMode = true;
  }
  s.avrPlc += place;
  s.avrPlc -= s.avrPlc >> 8;
  s.nhfb += 16;
  if (s.nhfb > 0xFF) {
    s.nhfb = 0x90;
    s.nlzb >>= 1;
  }
  put(static_cast<std::uint8_t>(s.chSet[place] >> 8));
  promote(s.chSet, s.nToPl, place, 0xA1);
  return true;
}

bool RarUnpacker::step15(RarBits& bits) {
  State15& s = s15_;
  if (s.stMode) return literal15(bits);
  if (--s.flagsCnt < 0) {
    readFlags15(bits);
    s.flagsCnt = 7;
  }
  if (s.flagBuf & 0x80) {
    s.flagBuf = (s.flagBuf << 1) & 0xFF;
    return s.nlzb > s.nhfb ? longMatch15(bits) : literal15(bits);
  }
  s.flagBuf = (s.flagBuf << 1) & 0xFF;
  if (--s.flagsCnt < 0) {
    readFlags15(bits);
    s.flagsCnt = 7;
  }
  if (s.flagBuf & 0x80) {
    s.flagBuf = (s.flagBuf << 1) & 0xFF;
    return s.nlzb > s.nhfb ? literal15(bits) : longMatch15(bits);
  }
  s.flagBuf = (s.flagBuf << 1) & 0xFF;
  return shortMatch15(bits);
}

std::uint16_t rar13Checksum(std::uint16_t sum, const std::uint8_t* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    sum = static_cast<std::uint16_t>(sum + bytes[i]);
    sum = static_cast<std::uint16_t>((sum << 1) | (sum >> 15));
  }
  return sum;
}

}  // namespace platform
