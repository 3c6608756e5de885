// PPMd variant H, Dmitry Shkarin's context model, as RAR 2.9 to 4 use it for
// text: written from the public descriptions of the model and from the
// public-domain and permissively licensed readers that carry it. The model
// predicts each byte from the bytes before it, in contexts of up to
// maxOrder bytes, and escapes to shorter contexts for bytes a context has
// not seen; its memory is one block of the size the stream asks for, carved
// into units by its own allocator, and when that block is full the model
// starts over. Every step is fixed by the bytes coded so far, so a reader
// and a writer that run the same steps agree byte for byte.
//
// The coding of one symbol (codeSymbol) is written once for both ends: a
// coder that reads picks the symbol the range coder's bits point at, one
// that writes (the tests' encoder) codes the symbol it was given. The model
// never trusts the coder: a count past a context's total, or a division
// that would be by zero, ends in a failure rather than a crash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

struct PpmdState {
  std::uint8_t symbol;
  std::uint8_t freq;
  std::uint16_t successorLow;   // where the context after this symbol is, split so that a
  std::uint16_t successorHigh;  // state packs into 6 bytes, two to a 12-byte unit
};

struct PpmdContext {
  std::uint16_t numStats;
  std::uint16_t summFreq;  // with stats, the context's only state when numStats is 1
  std::uint32_t stats;
  std::uint32_t suffix;  // the context one byte shorter; 0 at the root
};

struct PpmdSee {
  std::uint16_t summ;
  std::uint8_t shift;
  std::uint8_t count;
};

class Ppmd7 {
 public:
  static constexpr unsigned kMaxOrder = 64;
  static constexpr std::uint32_t kBinScale = 1u << 14;  // a binary context's probabilities

  Ppmd7();
  Ppmd7(const Ppmd7&) = delete;
  Ppmd7& operator=(const Ppmd7&) = delete;

  // Makes the model's memory `bytes` long (kept when it already is); false
  // when that much cannot be had.
  bool allocate(std::uint32_t bytes);
  std::uint32_t size() const { return size_; }
  // Starts the model over, with contexts of up to maxOrder (2 to 64) bytes.
  void init(unsigned maxOrder);
  bool ready() const { return ready_; }
  // The model may no longer be continued: the next block must start it over.
  void forget() { ready_ = false; }
  // Gives the memory back.
  void release();

  // Codes one symbol with coder (see the head of the file). Returns the
  // symbol, -1 when the coder escaped past the shortest context (no symbol
  // at all), -2 when the coder's data fits no symbol.
  //
  // A coder has:
  //   template <class At> int choose(unsigned n, const At& at, std::uint32_t total)
  //     one of n states (at(i) is the i-th, a const PpmdState&), whose
  //     frequencies sum to less than total (the rest is the escape): its
  //     index, n for the escape, -1 for bad data;
  //   int chooseBit(const PpmdState& state, std::uint32_t size0)
  //     state (0, with probability size0 of kBinScale) or the escape (1),
  //     -1 for bad data.
  template <class Coder>
  int codeSymbol(Coder& coder);

 private:
  static constexpr unsigned kIndexes = 38;  // sizes of free blocks, in units
  static constexpr std::uint32_t kUnit = 12;
  static constexpr unsigned kMaxFreq = 124;
  static constexpr unsigned kIntBits = 7;
  static constexpr unsigned kPeriodBits = 7;

  struct Node;

  std::uint8_t* at(std::uint32_t ref) const { return base_ + ref; }
  std::uint32_t ref(const void* p) const {
    return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(p) - base_);
  }
  PpmdContext* context(std::uint32_t ref) const { return reinterpret_cast<PpmdContext*>(at(ref)); }
  PpmdState* statesOf(const PpmdContext* c) const {
    return reinterpret_cast<PpmdState*>(at(c->stats));
  }
  static PpmdState* oneState(PpmdContext* c) { return reinterpret_cast<PpmdState*>(&c->summFreq); }
  static std::uint32_t successor(const PpmdState* s) {
    return s->successorLow | std::uint32_t{s->successorHigh} << 16;
  }
  static void setSuccessor(PpmdState* s, std::uint32_t v) {
    s->successorLow = static_cast<std::uint16_t>(v & 0xFFFF);
    s->successorHigh = static_cast<std::uint16_t>(v >> 16);
  }
  unsigned unitsToIndex(unsigned units) const { return units2Index_[units - 1]; }
  unsigned indexToUnits(unsigned index) const { return index2Units_[index]; }

  // The allocator.
  void insertNode(void* node, unsigned index);
  void* removeNode(unsigned index);
  void splitBlock(void* ptr, unsigned oldIndex, unsigned newIndex);
  void glueFreeBlocks();
  void* allocUnitsRare(unsigned index);
  void* allocUnits(unsigned index);
  void* shrinkUnits(void* oldPtr, unsigned oldUnits, unsigned newUnits);

  // The model.
  void restartModel();
  PpmdContext* createSuccessors(bool skip);
  void updateModel();
  void rescale();
  void nextContext();
  void update1();
  void update1First();
  void updateBin();
  void update2();
  std::uint16_t& binaryProbability();
  PpmdSee* makeEscFreq(unsigned numMasked, std::uint32_t& escFreq);

  std::unique_ptr<std::uint8_t[]> memory_;
  std::uint8_t* base_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t alignOffset_ = 0;
  bool ready_ = false;

  std::uint8_t* text_ = nullptr;
  std::uint8_t* unitsStart_ = nullptr;
  std::uint8_t* loUnit_ = nullptr;
  std::uint8_t* hiUnit_ = nullptr;
  unsigned glueCount_ = 0;
  std::array<std::uint32_t, kIndexes> freeList_{};

  PpmdContext* minContext_ = nullptr;
  PpmdContext* maxContext_ = nullptr;
  PpmdState* foundState_ = nullptr;
  unsigned orderFall_ = 0, initEsc_ = 0, prevSuccess_ = 0, maxOrder_ = 0, hiBitsFlag_ = 0;
  std::int32_t runLength_ = 0, initRL_ = 0;

  std::array<std::uint8_t, kIndexes> index2Units_{};
  std::array<std::uint8_t, 128> units2Index_{};
  std::array<std::uint8_t, 256> ns2Index_{};
  std::array<std::uint8_t, 256> ns2BSIndex_{};
  std::array<std::uint8_t, 256> hb2Flag_{};
  PpmdSee dummySee_{};
  PpmdSee see_[25][16]{};
  std::uint16_t binSumm_[128][64]{};
};

template <class Coder>
int Ppmd7::codeSymbol(Coder& coder) {
  // Symbols already ruled out in a longer context: 0 where masked.
  std::array<std::uint8_t, 256> open;
  open.fill(1);
  const PpmdState* listed[256];
  auto listedAt = [&listed](unsigned i) -> const PpmdState& { return *listed[i]; };
  if (minContext_->numStats != 1) {
    PpmdState* s = statesOf(minContext_);
    const unsigned n = minContext_->numStats;
    const int chosen = coder.choose(
        n, [s](unsigned i) -> const PpmdState& { return s[i]; }, minContext_->summFreq);
    if (chosen < 0) return -2;
    if (chosen == 0) {
      foundState_ = s;
      const int symbol = s->symbol;
      update1First();
      return symbol;
    }
    prevSuccess_ = 0;
    if (static_cast<unsigned>(chosen) < n) {
      foundState_ = &s[chosen];
      const int symbol = foundState_->symbol;
      update1();
      return symbol;
    }
    hiBitsFlag_ = hb2Flag_[foundState_->symbol];
    for (unsigned i = 0; i < n; ++i) open[s[i].symbol] = 0;
  } else {
    std::uint16_t& probability = binaryProbability();
    PpmdState* only = oneState(minContext_);
    const int bit = coder.chooseBit(*only, probability);
    if (bit < 0) return -2;
    const unsigned mean = (probability + (1u << (kPeriodBits - 2))) >> kPeriodBits;
    if (bit == 0) {
      probability = static_cast<std::uint16_t>(probability + (1u << kIntBits) - mean);
      foundState_ = only;
      const int symbol = only->symbol;
      updateBin();
      return symbol;
    }
    probability = static_cast<std::uint16_t>(probability - mean);
    static constexpr std::uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4,
                                                    4,  3,  3, 3, 2, 2, 2, 2};
    initEsc_ = kExpEscape[probability >> 10];
    open[only->symbol] = 0;
    prevSuccess_ = 0;
  }
  while (true) {
    const unsigned numMasked = minContext_->numStats;
    do {
      ++orderFall_;
      if (minContext_->suffix == 0) return -1;
      minContext_ = context(minContext_->suffix);
    } while (minContext_->numStats == numMasked);
    PpmdState* s = statesOf(minContext_);
    // A shorter context holds every symbol of the longer ones but those its
    // own rescaling dropped, so it has at least n open ones; the walk stays
    // inside it even were that not so.
    unsigned n = 0;
    std::uint32_t hiCnt = 0;
    for (unsigned k = 0; k < minContext_->numStats && n < minContext_->numStats - numMasked;
         ++k, ++s) {
      if (open[s->symbol]) {
        hiCnt += s->freq;
        listed[n++] = s;
      }
    }
    std::uint32_t escFreq = 0;
    PpmdSee* see = makeEscFreq(numMasked, escFreq);
    const std::uint32_t freqSum = escFreq + hiCnt;
    const int chosen = coder.choose(n, listedAt, freqSum);
    if (chosen < 0) return -2;
    if (static_cast<unsigned>(chosen) < n) {
      if (see->shift < kPeriodBits && --see->count == 0) {
        see->summ = static_cast<std::uint16_t>(see->summ << 1);
        see->count = static_cast<std::uint8_t>(3u << see->shift++);
      }
      foundState_ = const_cast<PpmdState*>(listed[chosen]);
      const int symbol = foundState_->symbol;
      update2();
      return symbol;
    }
    see->summ = static_cast<std::uint16_t>(see->summ + freqSum);
    for (unsigned i = 0; i < n; ++i) open[listed[i]->symbol] = 0;
  }
}

}  // namespace platform
