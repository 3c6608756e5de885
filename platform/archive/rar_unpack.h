// Decoders for the compression of RAR archives up to RAR 4: RAR 1.5's
// (unpack version 15, also that of RAR 1.3 and 1.4 archives) with its
// adaptive codes, RAR 2.0's (versions 20 and 26) with its Huffman tables and
// its audio mode, and RAR 2.9's (version 29, RAR 2.9 to 4) with its LZ
// blocks, PPMd blocks and filters. Written from the formats' public
// descriptions and permissively licensed readers.
//
// One unpacker decodes the entries of an archive in turn. A solid entry goes
// on from the state and the window the entry before it left; any other
// starts afresh. An entry is made a piece at a time (run), so that a caller
// can stop at its cap and still carry on through the rest of it later. Every
// table index taken from the input is checked, input that runs out ends in
// kTruncated and codes that cannot be decoded in kCorrupt: no input makes a
// decoder crash, loop without making bytes, or write past the entry's size.
// What the reader will not do (a filter program that is not one of RAR's
// own, a PPMd model larger than it allows) ends in kUnsupported, with the
// reason in unsupported().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/archive/pkzip_methods.h"
#include "platform/archive/ppmd7.h"
#include "platform/archive/rar_bits.h"
#include "platform/archive/rar_filters.h"

namespace platform {

// A canonical Huffman code of up to 15-bit codes, as RAR 2.0 sends them:
// codes given out by length, and within a length by symbol.
class RarHuffman {
 public:
  void build(const std::uint8_t* lengths, std::size_t count);
  // The next symbol, or -1 when the bits are no code of the table.
  int decode(RarBits& bits) const;

 private:
  static constexpr int kQuickBits = 10;
  std::array<std::uint32_t, 17> limit_{};  // codes of a length end below limit_[length] << 16 - ...
  std::array<std::uint16_t, 17> first_{};  // index in symbols_ of the first code of each length
  std::vector<std::uint16_t> symbols_;
  std::vector<std::uint16_t>
      quick_;  // symbol << 4 | length by the first kQuickBits bits; 0 if longer
};

// RAR's range decoder for PPMd blocks (the carry-less coder PPMd var.H came
// with), reading the block's bytes from the entry's bits. A count that fits
// no range of the model's makes it report a failure (choose returns -1)
// instead of dividing by zero.
class RarRangeDecoder {
 public:
  void init(RarBits& bits);
  void rebind(RarBits& bits) { bits_ = &bits; }
  template <class At>
  int choose(unsigned n, const At& at, std::uint32_t total) {
    const std::uint32_t count = threshold(total);
    std::uint32_t low = 0;
    for (unsigned i = 0; i < n; ++i) {
      const std::uint32_t freq = at(i).freq;
      if (low + freq > count) {
        decode(low, freq);
        return failed_ ? -1 : static_cast<int>(i);
      }
      low += freq;
    }
    if (count >= total) return -1;
    decode(low, total - low);
    return failed_ ? -1 : static_cast<int>(n);
  }
  int chooseBit(const PpmdState& state, std::uint32_t size0);

 private:
  static constexpr std::uint32_t kTop = 1u << 24;
  static constexpr std::uint32_t kBottom = 1u << 15;
  std::uint32_t threshold(std::uint32_t total);
  void decode(std::uint32_t start, std::uint32_t size);

  RarBits* bits_ = nullptr;
  std::uint32_t low_ = 0, code_ = 0, range_ = 0;
  bool failed_ = false;
};

class RarUnpacker {
 public:
  RarUnpacker();

  // Begins an entry of size bytes, whose packed bits have just been reset.
  // version is the entry's unpack version: 29 and 36 are RAR 2.9's, 20 and
  // 26 RAR 2.0's, below that RAR 1.5's.
  void begin(int version, bool solid, std::uint64_t size, RarBits& bits);
  using Emit = std::function<void(const std::uint8_t* bytes, std::size_t length)>;
  // Makes the entry's next bytes until upTo of it are made (or all of it),
  // handing them to emit in order. kOk when they were made.
  DecodeResult run(RarBits& bits, std::uint64_t upTo, const Emit& emit);
  std::uint64_t made() const { return made_; }
  bool whole() const { return made_ == size_; }
  // Why the last run ended in kUnsupported.
  const std::string& unsupported() const { return unsupported_; }

 private:
  static constexpr std::size_t kSmallWindow = std::size_t{1} << 20;  // RAR 2.0's largest
  static constexpr std::size_t kLargeWindow = std::size_t{1} << 22;  // RAR 2.9's largest
  static constexpr std::size_t kFlushAt = 64 * 1024;

  // The window, shared by all methods.
  void put(std::uint8_t byte) {
    window_[made_total_ & windowMask_] = byte;
    ++made_total_;
    ++made_;
  }
  void sizeWindow(std::size_t size, bool keep);
  void copy(std::uint32_t distance, std::uint32_t length) {
    pendingDistance_ = distance;
    pendingLength_ = length;
  }
  void drain(std::uint64_t upTo);
  void flush(const Emit& emit);

  // RAR 1.5.
  void reset15();
  void begin15(RarBits& bits);
  bool step15(RarBits& bits);
  bool readFlags15(RarBits& bits);
  bool shortMatch15(RarBits& bits);
  bool longMatch15(RarBits& bits);
  bool literal15(RarBits& bits);
  unsigned decodeNumber15(RarBits& bits, int table, unsigned startBits);
  void remember15(std::uint32_t distance, std::uint32_t length);

  // RAR 2.0.
  void reset20();
  bool readTables20(RarBits& bits);
  bool step20(RarBits& bits);
  std::uint8_t decodeAudio20(int delta);
  void remember20(std::uint32_t distance, std::uint32_t length);

  // RAR 2.9.
  struct Rar3Program {
    Rar3Filter filter;
    std::uint32_t lastLength = 0;  // of the block it was last given
    std::uint32_t uses = 0;
  };
  struct Rar3Block {
    Rar3Filter filter;
    std::uint64_t start;  // in the window's count of bytes
    std::uint32_t length;
    std::array<std::uint32_t, 7> registers;
  };
  void put29(std::uint8_t byte) { window_[made_total_++ & windowMask_] = byte; }
  void emitWindow29(std::uint64_t length, const Emit& emit);
  void reset29();
  DecodeResult run29(RarBits& bits, std::uint64_t upTo, const Emit& emit);
  bool step29(RarBits& bits);
  bool readBlockHeader29(RarBits& bits);
  bool readTables29(RarBits& bits);
  bool startPpmd29(RarBits& bits);
  bool stepLz29(RarBits& bits);
  bool stepPpmd29(RarBits& bits);
  int ppmdByte29();
  bool readFilter29(RarBits& bits, bool fromPpmd);
  bool addFilter29(const std::vector<std::uint8_t>& record, unsigned flags);
  void copy29(std::uint32_t distance, std::uint32_t length);
  bool runFilters29();
  bool startEntry29(RarBits& bits);
  void finishEntry29(RarBits& bits);
  bool refuse29(const std::string& why);

  std::vector<std::uint8_t> window_;
  std::size_t windowMask_ = 0;
  std::uint64_t made_total_ = 0;  // bytes through the window since it was last cleared
  std::uint64_t flushed_ = 0;     // of made_total_, handed out (or passed over)
  std::uint64_t made_ = 0;        // of the current entry, handed out
  std::uint64_t size_ = 0;
  std::uint64_t entryStart_ = 0;  // made_total_ where the current entry began
  bool method20_ = false;
  bool method29_ = false;
  std::string unsupported_;
  std::uint32_t pendingDistance_ = 0;
  std::uint32_t pendingLength_ = 0;

  struct State15 {
    std::array<std::uint16_t, 256> chSet, chSetA, chSetB, chSetC;
    std::array<std::uint8_t, 256> nToPl, nToPlB, nToPlC;
    unsigned avrPlc = 0, avrPlcB = 0, avrLn1 = 0, avrLn2 = 0, avrLn3 = 0;
    unsigned maxDist3 = 0, nhfb = 0, nlzb = 0, numHuf = 0, buf60 = 0, lCount = 0;
    unsigned flagBuf = 0;
    int flagsCnt = 0;
    bool stMode = false;
    std::array<std::uint32_t, 4> oldDist{};
    unsigned oldDistPtr = 0;
    std::uint32_t lastDist = 0, lastLength = 0;
  } s15_;

  struct Audio20 {
    std::array<int, 5> k{};
    std::array<int, 4> d{};
    int lastDelta = 0;
    std::array<int, 11> dif{};
    unsigned byteCount = 0;
    int lastChar = 0;
  };
  struct State20 {
    RarHuffman main, distance, repeat;
    std::array<RarHuffman, 4> audio;
    std::array<std::uint8_t, 257 * 4> oldTable{};
    bool tablesRead = false;
    bool audioBlock = false;
    int channels = 1, channel = 0, channelDelta = 0;
    std::array<Audio20, 4> audioVars{};
    std::array<std::uint32_t, 4> oldDist{};
    unsigned oldDistPtr = 0;
    std::uint32_t lastDist = 0, lastLength = 0;
  } s20_;

  struct State29 {
    RarHuffman main, distance, lowDistance, length;
    std::array<std::uint8_t, 404> lengths{};  // the last tables' code lengths
    bool tablesRead = false;                  // an entry may begin without a block header
    bool ppmd = false;                        // the current block is PPMd's
    bool started = false;                     // the entry's first block header, if any, was read
    bool finished = false;                    // the entry's data was read to its end marker
    bool endOfEntry = false;                  // the entry's data said it ends
    std::array<std::uint32_t, 4> dist{};
    std::uint32_t lastLength = 0;
    unsigned lowDist = 0, lowRepeat = 0;
    Ppmd7 model;
    RarRangeDecoder range;
    int escape = 2;
    std::vector<Rar3Program> programs;
    std::size_t lastProgram = 0;
    std::deque<Rar3Block> blocks;        // filters waiting for their stretch of the window
    std::vector<std::uint8_t> filtered;  // a filter's output not yet handed out
    std::size_t filteredAt = 0;
  } s29_;
};

// The 16-bit checksum of RAR 1.3 and 1.4 archives, for data that follows
// what made sum (0 for the first bytes).
std::uint16_t rar13Checksum(std::uint16_t sum, const std::uint8_t* bytes, std::size_t length);

}  // namespace platform
