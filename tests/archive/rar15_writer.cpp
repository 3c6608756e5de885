#include "archive/rar15_writer.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace archive_test {
namespace {

// The fixed rank codes as RAR 1.5 reads them: left-justified bounds of
// each code length from the shortest, and the rank of each length's first
// code.
struct RankCode {
  unsigned startBits;
  std::array<std::uint16_t, 11> bound;
  std::array<std::uint16_t, 13> firstRank;
};
constexpr RankCode kHf0{
    4,
    {0x8000, 0xC000, 0xE000, 0xF200, 0xF200, 0xF200, 0xF200, 0xF200, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 8, 16, 24, 33, 33, 33, 33, 33}};
constexpr RankCode kHf1{
    5,
    {0x2000, 0xC000, 0xE000, 0xF000, 0xF200, 0xF200, 0xF7E0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 4, 44, 60, 76, 80, 80, 127}};
constexpr RankCode kHf2{
    5,
    {0x1000, 0x2400, 0x8000, 0xC000, 0xFA00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 2, 7, 53, 117, 233, 0, 0}};
constexpr RankCode kHf3{
    6,
    {0x0800, 0x2400, 0xEE00, 0xFE80, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 0, 2, 16, 218, 251, 0, 0}};
constexpr RankCode kHf4{
    8,
    {0xFF00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}};

class Bits {
 public:
  void put(std::uint32_t value, unsigned n) {
    for (unsigned i = n; i > 0; --i) {
      acc_ = acc_ << 1 | ((value >> (i - 1)) & 1);
      if (++count_ == 8) {
        out_ += static_cast<char>(acc_);
        acc_ = count_ = 0;
      }
    }
  }
  std::string take() {
    if (count_ > 0) put(0, 8 - count_);
    return out_ + std::string(2, '\0');  // room for a reader that looks ahead
  }

 private:
  std::string out_;
  unsigned acc_ = 0, count_ = 0;
};

// Writes the code that the rank code reads as rank.
void putRank(Bits& bits, const RankCode& code, unsigned rank) {
  for (std::size_t i = 0; i + 1 < code.bound.size(); ++i) {
    const unsigned n = code.startBits + static_cast<unsigned>(i);
    const unsigned below = i > 0 ? code.bound[i - 1] : 0;
    if (code.bound[i] <= below || rank < code.firstRank[n]) continue;
    const std::uint32_t field = below + ((rank - code.firstRank[n]) << (16 - n));
    if (field < code.bound[i]) {
      bits.put(field >> (16 - n), n);
      return;
    }
  }
  throw std::logic_error("no code for that rank");
}

using List = std::array<std::uint16_t, 256>;
using Next = std::array<std::uint8_t, 256>;

void regroup(List& list, Next& next) {
  for (std::size_t i = 0; i < 256; ++i) {
    list[i] = static_cast<std::uint16_t>((list[i] & ~0xFFu) | (7 - i / 32));
  }
  next.fill(0);
  for (int band = 6; band >= 0; --band) next[band] = static_cast<std::uint8_t>((7 - band) * 32);
}

void promote(List& list, Next& next, std::size_t place, unsigned limit) {
  std::uint32_t bumped = 0;
  std::size_t target = 0;
  while (true) {
    bumped = list[place];
    target = next[bumped & 0xFF]++;
    ++bumped;
    if ((bumped & 0xFF) <= limit && (bumped & 0xFF) != 0) break;
    regroup(list, next);
  }
  list[place] = list[target];
  list[target] = static_cast<std::uint16_t>(bumped);
}

std::size_t rankOf(const List& list, std::uint8_t value) {
  for (std::size_t i = 0; i < 256; ++i) {
    if ((list[i] >> 8) == value) return i;
  }
  throw std::logic_error("value missing from its list");
}

class Writer {
 public:
  Writer() {
    for (unsigned i = 0; i < 256; ++i) {
      chSet_[i] = static_cast<std::uint16_t>(i << 8);
      chSetC_[i] = static_cast<std::uint16_t>(((256 - i) & 0xFF) << 8);
    }
  }

  std::string pack(const std::string& data) {
    data_ = &data;
    if (data.empty()) return {};
    readFlags(false);  // the first flag byte comes before anything else
    flagsCnt_ = 8;
    while (pos_ < data.size()) {
      // One literal, read as the reader reads it: its flag bits, then its code.
      if (--flagsCnt_ < 0) readFlags(false);
      const bool twoBits = nlzb_ > nhfb_;
      const bool first = (flagBuf_ & 0x80) != 0;
      flagBuf_ = (flagBuf_ << 1) & 0xFF;
      if (twoBits) {
        if (first) throw std::logic_error("planned flags out of step");
        if (--flagsCnt_ < 0) readFlags(true);
        if ((flagBuf_ & 0x80) == 0) throw std::logic_error("planned flags out of step");
        flagBuf_ = (flagBuf_ << 1) & 0xFF;
      } else if (!first) {
        throw std::logic_error("planned flags out of step");
      }
      literal(static_cast<std::uint8_t>(data[pos_++]));
      if (runMode_ && pos_ < data.size()) {
        // Back out of the run mode at once: the code of rank 0, then a 1.
        putRank(bits_, table(), 0);
        bits_.put(1, 1);
        runMode_ = false;
        numHuf_ = 0;
      }
    }
    return bits_.take();
  }

 private:
  const RankCode& table() const {
    return avrPlc_ > 0x75FF   ? kHf4
           : avrPlc_ > 0x5DFF ? kHf3
           : avrPlc_ > 0x35FF ? kHf2
           : avrPlc_ > 0x0DFF ? kHf1
                              : kHf0;
  }

  void literal(std::uint8_t byte) {
    const std::size_t place = rankOf(chSet_, byte);
    putRank(bits_, table(), static_cast<unsigned>(place));
    if (numHuf_++ >= 16 && flagsCnt_ == 0) runMode_ = true;
    avrPlc_ += static_cast<unsigned>(place);
    avrPlc_ -= avrPlc_ >> 8;
    nhfb_ += 16;
    if (nhfb_ > 0xFF) {
      nhfb_ = 0x90;
      nlzb_ >>= 1;
    }
    promote(chSet_, nToPl_, place, 0xA1);
  }

  // The next flag byte: the bits the coming literals take, worked out on a
  // copy of what decides them. midLiteral: the literal under way still
  // takes its second bit from this byte.
  void readFlags(bool midLiteral) {
    unsigned flags = 0;
    int count = 0;
    unsigned nhfb = nhfb_, nlzb = nlzb_;
    std::size_t pos = pos_;
    auto advance = [&] {
      ++pos;
      nhfb += 16;
      if (nhfb > 0xFF) {
        nhfb = 0x90;
        nlzb >>= 1;
      }
    };
    if (midLiteral) {
      flags = 1;
      count = 1;
      advance();
    }
    while (count < 8 && pos < data_->size()) {
      if (nlzb > nhfb) {
        flags <<= 1;  // 0, then 1 (perhaps in the next byte)
        ++count;
        if (count == 8) break;
        flags = flags << 1 | 1;
        ++count;
      } else {
        flags = flags << 1 | 1;
        ++count;
      }
      advance();
    }
    while (count < 8) {
      flags = flags << 1 | 1;
      ++count;
    }
    putRank(bits_, kHf2, static_cast<unsigned>(rankOf(chSetC_, static_cast<std::uint8_t>(flags))));
    promote(chSetC_, nToPlC_, rankOf(chSetC_, static_cast<std::uint8_t>(flags)), 0xFF);
    flagBuf_ = flags;
    flagsCnt_ = 7;
  }

  const std::string* data_ = nullptr;
  std::size_t pos_ = 0;
  Bits bits_;
  List chSet_{}, chSetC_{};
  Next nToPl_{}, nToPlC_{};
  unsigned avrPlc_ = 0x3500, nhfb_ = 0x80, nlzb_ = 0x80, numHuf_ = 0, flagBuf_ = 0;
  int flagsCnt_ = 0;
  bool runMode_ = false;
};

}  // namespace

std::string packRar15Literals(const std::string& data) { return Writer().pack(data); }

}  // namespace archive_test
