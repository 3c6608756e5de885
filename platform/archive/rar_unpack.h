// Decoders for the compression of old RAR archives, which libarchive does not
// read: RAR 1.5's (unpack version 15, also that of RAR 1.3 and 1.4 archives)
// with its adaptive codes, and RAR 2.0's (versions 20 and 26) with its
// Huffman tables and its audio mode. Written from the formats' public
// descriptions and permissively licensed readers.
//
// One unpacker decodes the entries of an archive in turn. A solid entry goes
// on from the state and the window the entry before it left; any other
// starts afresh. An entry is made a piece at a time (run), so that a caller
// can stop at its cap and still carry on through the rest of it later. Every
// table index taken from the input is checked, input that runs out ends in
// kTruncated and codes that cannot be decoded in kCorrupt: no input makes a
// decoder crash, loop without making bytes, or write past the entry's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/archive/pkzip_methods.h"
#include "platform/archive/rar_bits.h"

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

class RarUnpacker {
 public:
  RarUnpacker();

  // Begins an entry of size bytes, whose packed bits have just been reset.
  // version is the entry's unpack version: 20 and 26 are RAR 2.0's, below
  // that RAR 1.5's.
  void begin(int version, bool solid, std::uint64_t size, RarBits& bits);
  using Emit = std::function<void(const std::uint8_t* bytes, std::size_t length)>;
  // Makes the entry's next bytes until upTo of it are made (or all of it),
  // handing them to emit in order. kOk when they were made.
  DecodeResult run(RarBits& bits, std::uint64_t upTo, const Emit& emit);
  std::uint64_t made() const { return made_; }
  bool whole() const { return made_ == size_; }

 private:
  static constexpr std::size_t kWindow = std::size_t{1} << 20;  // RAR 2.0's largest dictionary
  static constexpr std::size_t kFlushAt = 64 * 1024;

  // The window, shared by both methods.
  void put(std::uint8_t byte) {
    window_[made_total_ & (kWindow - 1)] = byte;
    ++made_total_;
    ++made_;
  }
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

  std::vector<std::uint8_t> window_;
  std::uint64_t made_total_ = 0;  // bytes through the window since it was last cleared
  std::uint64_t flushed_ = 0;     // of made_total_, handed out
  std::uint64_t made_ = 0;        // of the current entry
  std::uint64_t size_ = 0;
  bool method20_ = false;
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
};

// The 16-bit checksum of RAR 1.3 and 1.4 archives, for data that follows
// what made sum (0 for the first bytes).
std::uint16_t rar13Checksum(std::uint16_t sum, const std::uint8_t* bytes, std::size_t length);

}  // namespace platform
