// The PPMd variant H model: its allocator of 12-byte units and the updates
// after each symbol. The memory holds, from its start, the text of the bytes
// seen (which raw successors point into) and, from the top down, the
// contexts and their lists of states; ref 0 is no context.
//
// The model's records are laid over the one byte block, as the model was
// designed: a context's single state shares its bytes with summFreq and
// stats, and a free block's links share them with whatever was there. This
// file is built without strict aliasing for that reason.
#include "platform/archive/ppmd7.h"

#include <cstring>
#include <new>

namespace platform {

// A free block, while the allocator glues neighbours together.
struct Ppmd7::Node {
  std::uint16_t stamp;  // 0 when free; where a context keeps numStats
  std::uint16_t nu;     // its size in units
  std::uint32_t next;
  std::uint32_t prev;
};

Ppmd7::Ppmd7() {
  unsigned k = 0;
  for (unsigned i = 0; i < kIndexes; ++i) {
    unsigned step = i >= 12 ? 4 : (i >> 2) + 1;
    for (; step > 0; --step) units2Index_[k++] = static_cast<std::uint8_t>(i);
    index2Units_[i] = static_cast<std::uint8_t>(k);
  }
  ns2BSIndex_[0] = 0;
  ns2BSIndex_[1] = 2;
  for (unsigned i = 2; i < 11; ++i) ns2BSIndex_[i] = 4;
  for (unsigned i = 11; i < 256; ++i) ns2BSIndex_[i] = 6;
  unsigned i = 0;
  for (; i < 3; ++i) ns2Index_[i] = static_cast<std::uint8_t>(i);
  for (unsigned m = i, step = 1; i < 256; ++i) {
    ns2Index_[i] = static_cast<std::uint8_t>(m);
    if (--step == 0) step = ++m - 2;
  }
  for (unsigned c = 0; c < 256; ++c) hb2Flag_[c] = c < 0x40 ? 0 : 8;
}

bool Ppmd7::allocate(std::uint32_t bytes) {
  if (memory_ && size_ == bytes) return true;
  release();
  // The text starts a few bytes in, so that no ref to it is 0; one unit
  // past the end holds the head of the list that glueFreeBlocks makes.
  alignOffset_ = 4 - (bytes & 3);
  memory_.reset(new (std::nothrow) std::uint8_t[alignOffset_ + bytes + kUnit]);
  if (!memory_) return false;
  base_ = memory_.get();
  size_ = bytes;
  return true;
}

void Ppmd7::release() {
  memory_.reset();
  base_ = nullptr;
  size_ = 0;
  ready_ = false;
}

void Ppmd7::insertNode(void* node, unsigned index) {
  std::memcpy(node, &freeList_[index], sizeof(std::uint32_t));
  freeList_[index] = ref(node);
}

void* Ppmd7::removeNode(unsigned index) {
  std::uint8_t* node = at(freeList_[index]);
  std::memcpy(&freeList_[index], node, sizeof(std::uint32_t));
  return node;
}

// Puts what is left of a block of oldIndex's size, once newIndex's size is
// taken from its start, on the free lists.
void Ppmd7::splitBlock(void* ptr, unsigned oldIndex, unsigned newIndex) {
  const unsigned nu = indexToUnits(oldIndex) - indexToUnits(newIndex);
  std::uint8_t* rest = static_cast<std::uint8_t*>(ptr) + indexToUnits(newIndex) * kUnit;
  unsigned i = unitsToIndex(nu);
  if (indexToUnits(i) != nu) {
    const unsigned k = indexToUnits(--i);
    insertNode(rest + k * kUnit, nu - k - 1);
  }
  insertNode(rest, i);
}

// Joins free blocks that lie next to each other and sorts them into the
// lists again, when no block of a wanted size is left.
void Ppmd7::glueFreeBlocks() {
  const std::uint32_t head = alignOffset_ + size_;
  auto node = [this](std::uint32_t r) { return reinterpret_cast<Node*>(at(r)); };
  std::uint32_t n = head;
  glueCount_ = 255;

  // One doubly linked list of every free block.
  for (unsigned i = 0; i < kIndexes; ++i) {
    const std::uint16_t nu = indexToUnits(i);
    std::uint32_t next = freeList_[i];
    freeList_[i] = 0;
    while (next != 0) {
      Node* item = node(next);
      item->next = n;
      node(n)->prev = next;
      n = next;
      std::memcpy(&next, item, sizeof next);
      item->stamp = 0;
      item->nu = nu;
    }
  }
  node(head)->stamp = 1;
  node(head)->next = n;
  node(n)->prev = head;
  if (loUnit_ != hiUnit_) reinterpret_cast<Node*>(loUnit_)->stamp = 1;

  // Each block takes in the free blocks right after it.
  while (n != head) {
    Node* item = node(n);
    std::uint32_t nu = item->nu;
    while (true) {
      Node* after = item + nu;
      nu += after->nu;
      if (after->stamp != 0 || nu >= 0x10000) break;
      node(after->prev)->next = after->next;
      node(after->next)->prev = after->prev;
      item->nu = static_cast<std::uint16_t>(nu);
    }
    n = item->next;
  }

  // Back into the lists, in pieces of at most 128 units.
  for (n = node(head)->next; n != head;) {
    Node* item = node(n);
    const std::uint32_t next = item->next;
    unsigned nu = item->nu;
    for (; nu > 128; nu -= 128, item += 128) insertNode(item, kIndexes - 1);
    unsigned i = unitsToIndex(nu);
    if (indexToUnits(i) != nu) {
      const unsigned k = indexToUnits(--i);
      insertNode(item + k, nu - k - 1);
    }
    insertNode(item, i);
    n = next;
  }
}

void* Ppmd7::allocUnitsRare(unsigned index) {
  if (glueCount_ == 0) {
    glueFreeBlocks();
    if (freeList_[index] != 0) return removeNode(index);
  }
  unsigned i = index;
  do {
    if (++i == kIndexes) {
      const std::uint32_t bytes = indexToUnits(index) * kUnit;
      --glueCount_;
      if (static_cast<std::uint32_t>(unitsStart_ - text_) > bytes) {
        unitsStart_ -= bytes;
        return unitsStart_;
      }
      return nullptr;
    }
  } while (freeList_[i] == 0);
  void* block = removeNode(i);
  splitBlock(block, i, index);
  return block;
}

void* Ppmd7::allocUnits(unsigned index) {
  if (freeList_[index] != 0) return removeNode(index);
  const std::uint32_t bytes = indexToUnits(index) * kUnit;
  if (bytes <= static_cast<std::uint32_t>(hiUnit_ - loUnit_)) {
    void* block = loUnit_;
    loUnit_ += bytes;
    return block;
  }
  return allocUnitsRare(index);
}

void* Ppmd7::shrinkUnits(void* oldPtr, unsigned oldUnits, unsigned newUnits) {
  const unsigned i0 = unitsToIndex(oldUnits);
  const unsigned i1 = unitsToIndex(newUnits);
  if (i0 == i1) return oldPtr;
  if (freeList_[i1] != 0) {
    void* block = removeNode(i1);
    std::memmove(block, oldPtr, newUnits * kUnit);
    insertNode(oldPtr, i0);
    return block;
  }
  splitBlock(oldPtr, i0, i1);
  return oldPtr;
}

void Ppmd7::restartModel() {
  freeList_.fill(0);
  text_ = base_ + alignOffset_;
  hiUnit_ = text_ + size_;
  loUnit_ = unitsStart_ = hiUnit_ - size_ / 8 / kUnit * 7 * kUnit;
  glueCount_ = 0;

  orderFall_ = maxOrder_;
  runLength_ = initRL_ = -static_cast<std::int32_t>(maxOrder_ < 12 ? maxOrder_ : 12) - 1;
  prevSuccess_ = 0;

  hiUnit_ -= kUnit;
  minContext_ = maxContext_ = reinterpret_cast<PpmdContext*>(hiUnit_);
  minContext_->suffix = 0;
  minContext_->numStats = 256;
  minContext_->summFreq = 256 + 1;
  foundState_ = reinterpret_cast<PpmdState*>(loUnit_);
  loUnit_ += 256 / 2 * kUnit;
  minContext_->stats = ref(foundState_);
  for (unsigned i = 0; i < 256; ++i) {
    PpmdState* s = &foundState_[i];
    s->symbol = static_cast<std::uint8_t>(i);
    s->freq = 1;
    setSuccessor(s, 0);
  }

  static constexpr std::uint16_t kInitBinEsc[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3,
                                                   0x64A1, 0x5ABC, 0x6632, 0x6051};
  for (unsigned i = 0; i < 128; ++i) {
    for (unsigned k = 0; k < 8; ++k) {
      const auto value = static_cast<std::uint16_t>(kBinScale - kInitBinEsc[k] / (i + 2));
      for (unsigned m = 0; m < 64; m += 8) binSumm_[i][k + m] = value;
    }
  }
  for (unsigned i = 0; i < 25; ++i) {
    for (PpmdSee& s : see_[i]) {
      s.shift = kPeriodBits - 4;
      s.summ = static_cast<std::uint16_t>((5 * i + 10) << s.shift);
      s.count = 4;
    }
  }
}

void Ppmd7::init(unsigned maxOrder) {
  maxOrder_ = maxOrder;
  initEsc_ = 0;
  hiBitsFlag_ = 0;
  restartModel();
  dummySee_.shift = kPeriodBits;
  dummySee_.summ = 0;
  dummySee_.count = 64;
  ready_ = true;
}

// The contexts that the found symbol leads to, from the shortest that has
// one down to the current order; null when the memory is full.
PpmdContext* Ppmd7::createSuccessors(bool skip) {
  PpmdContext* c = minContext_;
  const std::uint32_t upBranch = successor(foundState_);
  PpmdState* chain[kMaxOrder];
  unsigned count = 0;
  if (!skip) chain[count++] = foundState_;
  while (c->suffix != 0) {
    c = context(c->suffix);
    PpmdState* s;
    if (c->numStats != 1) {
      for (s = statesOf(c); s->symbol != foundState_->symbol; ++s) {
      }
    } else {
      s = oneState(c);
    }
    const std::uint32_t next = successor(s);
    if (next != upBranch) {
      c = context(next);
      if (count == 0) return c;
      break;
    }
    if (count == kMaxOrder) return nullptr;
    chain[count++] = s;
  }

  PpmdState up;
  up.symbol = *at(upBranch);
  setSuccessor(&up, upBranch + 1);
  if (c->numStats == 1) {
    up.freq = oneState(c)->freq;
  } else {
    PpmdState* s;
    for (s = statesOf(c); s->symbol != up.symbol; ++s) {
    }
    const std::uint32_t cf = s->freq - 1u;
    const std::uint32_t s0 = c->summFreq - c->numStats - cf;
    const std::uint32_t shared =
        2 * cf <= s0 ? (5 * cf > s0 ? 1 : 0) : (2 * cf + 3 * s0 - 1) / (2 * (s0 == 0 ? 1 : s0));
    up.freq = static_cast<std::uint8_t>(1 + shared);
  }

  do {
    PpmdContext* child;
    if (hiUnit_ != loUnit_) {
      hiUnit_ -= kUnit;
      child = reinterpret_cast<PpmdContext*>(hiUnit_);
    } else if (freeList_[0] != 0) {
      child = static_cast<PpmdContext*>(removeNode(0));
    } else {
      child = static_cast<PpmdContext*>(allocUnitsRare(0));
      if (child == nullptr) return nullptr;
    }
    child->numStats = 1;
    *oneState(child) = up;
    child->suffix = ref(c);
    setSuccessor(chain[--count], ref(child));
    c = child;
  } while (count != 0);
  return c;
}

void Ppmd7::updateModel() {
  std::uint32_t found = successor(foundState_);
  if (foundState_->freq < kMaxFreq / 4 && minContext_->suffix != 0) {
    PpmdContext* c = context(minContext_->suffix);
    if (c->numStats == 1) {
      PpmdState* s = oneState(c);
      if (s->freq < 32) ++s->freq;
    } else {
      PpmdState* s = statesOf(c);
      if (s->symbol != foundState_->symbol) {
        do {
          ++s;
        } while (s->symbol != foundState_->symbol);
        if (s[0].freq >= s[-1].freq) {
          std::swap(s[0], s[-1]);
          --s;
        }
      }
      if (s->freq < kMaxFreq - 9) {
        s->freq = static_cast<std::uint8_t>(s->freq + 2);
        c->summFreq = static_cast<std::uint16_t>(c->summFreq + 2);
      }
    }
  }

  if (orderFall_ == 0) {
    minContext_ = maxContext_ = createSuccessors(true);
    if (minContext_ == nullptr) {
      restartModel();
      return;
    }
    setSuccessor(foundState_, ref(minContext_));
    return;
  }

  *text_++ = foundState_->symbol;
  std::uint32_t next = ref(text_);
  if (text_ >= unitsStart_) {
    restartModel();
    return;
  }
  if (found != 0) {
    if (found <= next) {
      PpmdContext* made = createSuccessors(false);
      if (made == nullptr) {
        restartModel();
        return;
      }
      found = ref(made);
    }
    if (--orderFall_ == 0) {
      next = found;
      if (maxContext_ != minContext_) --text_;
    }
  } else {
    setSuccessor(foundState_, next);
    found = ref(minContext_);
  }

  const unsigned ns = minContext_->numStats;
  const unsigned s0 = minContext_->summFreq - ns - (foundState_->freq - 1u);
  for (PpmdContext* c = maxContext_; c != minContext_; c = context(c->suffix)) {
    const unsigned ns1 = c->numStats;
    if (ns1 != 1) {
      if ((ns1 & 1) == 0) {
        // A full list grows by one unit.
        const unsigned oldUnits = ns1 >> 1;
        const unsigned i = unitsToIndex(oldUnits);
        if (i != unitsToIndex(oldUnits + 1)) {
          void* bigger = allocUnits(i + 1);
          if (bigger == nullptr) {
            restartModel();
            return;
          }
          void* old = statesOf(c);
          std::memmove(bigger, old, oldUnits * kUnit);
          insertNode(old, i);
          c->stats = ref(bigger);
        }
      }
      c->summFreq = static_cast<std::uint16_t>(
          c->summFreq + (2 * ns1 < ns ? 1 : 0) +
          2 * ((4 * ns1 <= ns ? 1 : 0) & (c->summFreq <= 8 * ns1 ? 1 : 0)));
    } else {
      auto* s = static_cast<PpmdState*>(allocUnits(0));
      if (s == nullptr) {
        restartModel();
        return;
      }
      *s = *oneState(c);
      c->stats = ref(s);
      if (s->freq < kMaxFreq / 4 - 1) {
        s->freq = static_cast<std::uint8_t>(s->freq << 1);
      } else {
        s->freq = kMaxFreq - 4;
      }
      c->summFreq = static_cast<std::uint16_t>(s->freq + initEsc_ + (ns > 3 ? 1 : 0));
    }
    std::uint32_t cf = 2 * std::uint32_t{foundState_->freq} * (c->summFreq + 6u);
    const std::uint32_t sf = s0 + std::uint32_t{c->summFreq};
    if (cf < 6 * sf) {
      cf = 1 + (cf > sf ? 1 : 0) + (cf >= 4 * sf ? 1 : 0);
      c->summFreq = static_cast<std::uint16_t>(c->summFreq + 3);
    } else {
      cf = 4 + (cf >= 9 * sf ? 1 : 0) + (cf >= 12 * sf ? 1 : 0) + (cf >= 15 * sf ? 1 : 0);
      c->summFreq = static_cast<std::uint16_t>(c->summFreq + cf);
    }
    PpmdState* added = statesOf(c) + ns1;
    setSuccessor(added, next);
    added->symbol = foundState_->symbol;
    added->freq = static_cast<std::uint8_t>(cf);
    c->numStats = static_cast<std::uint16_t>(ns1 + 1);
  }
  maxContext_ = minContext_ = context(found);
}

// Halves the frequencies of the current context, keeping its states sorted,
// once the found one has passed kMaxFreq; states that fall to 0 go.
void Ppmd7::rescale() {
  PpmdState* stats = statesOf(minContext_);
  PpmdState* s = foundState_;
  {
    const PpmdState moved = *s;
    for (; s != stats; --s) s[0] = s[-1];
    *s = moved;
  }
  unsigned escFreq = minContext_->summFreq - s->freq;
  s->freq = static_cast<std::uint8_t>(s->freq + 4);
  const unsigned adder = orderFall_ != 0 ? 1 : 0;
  s->freq = static_cast<std::uint8_t>((s->freq + adder) >> 1);
  unsigned sumFreq = s->freq;

  unsigned i = minContext_->numStats - 1u;
  do {
    escFreq -= (++s)->freq;
    s->freq = static_cast<std::uint8_t>((s->freq + adder) >> 1);
    sumFreq += s->freq;
    if (s[0].freq > s[-1].freq) {
      PpmdState* s1 = s;
      const PpmdState moved = *s1;
      do {
        s1[0] = s1[-1];
      } while (--s1 != stats && moved.freq > s1[-1].freq);
      *s1 = moved;
    }
  } while (--i);

  if (s->freq == 0) {
    const unsigned numStats = minContext_->numStats;
    do {
      ++i;
    } while ((--s)->freq == 0);
    escFreq += i;
    minContext_->numStats = static_cast<std::uint16_t>(minContext_->numStats - i);
    if (minContext_->numStats == 1) {
      PpmdState only = *stats;
      do {
        only.freq = static_cast<std::uint8_t>(only.freq - (only.freq >> 1));
        escFreq >>= 1;
      } while (escFreq > 1);
      insertNode(stats, unitsToIndex((numStats + 1) >> 1));
      *(foundState_ = oneState(minContext_)) = only;
      return;
    }
    const unsigned n0 = (numStats + 1) >> 1;
    const unsigned n1 = (minContext_->numStats + 1u) >> 1;
    if (n0 != n1) minContext_->stats = ref(shrinkUnits(stats, n0, n1));
  }
  minContext_->summFreq = static_cast<std::uint16_t>(sumFreq + escFreq - (escFreq >> 1));
  foundState_ = statesOf(minContext_);
}

PpmdSee* Ppmd7::makeEscFreq(unsigned numMasked, std::uint32_t& escFreq) {
  const unsigned numStats = minContext_->numStats;
  if (numStats == 256) {
    escFreq = 1;
    return &dummySee_;
  }
  const unsigned nonMasked = numStats - numMasked;
  PpmdSee* see = see_[ns2Index_[nonMasked - 1]] +
                 (nonMasked < context(minContext_->suffix)->numStats - numStats ? 1 : 0) +
                 2 * (minContext_->summFreq < 11 * numStats ? 1 : 0) +
                 4 * (numMasked > nonMasked ? 1 : 0) + hiBitsFlag_;
  const unsigned r = see->summ >> see->shift;
  see->summ = static_cast<std::uint16_t>(see->summ - r);
  escFreq = r + (r == 0 ? 1 : 0);
  return see;
}

std::uint16_t& Ppmd7::binaryProbability() {
  const PpmdState* only = oneState(minContext_);
  hiBitsFlag_ = hb2Flag_[foundState_->symbol];
  const unsigned index = prevSuccess_ + ns2BSIndex_[context(minContext_->suffix)->numStats - 1u] +
                         hiBitsFlag_ + 2u * hb2Flag_[only->symbol] +
                         static_cast<unsigned>((runLength_ >> 26) & 0x20);
  return binSumm_[(only->freq - 1u) & 127][index];
}

void Ppmd7::nextContext() {
  PpmdContext* c = context(successor(foundState_));
  if (orderFall_ == 0 && reinterpret_cast<std::uint8_t*>(c) > text_) {
    minContext_ = maxContext_ = c;
  } else {
    updateModel();
  }
}

void Ppmd7::update1() {
  PpmdState* s = foundState_;
  s->freq = static_cast<std::uint8_t>(s->freq + 4);
  minContext_->summFreq = static_cast<std::uint16_t>(minContext_->summFreq + 4);
  if (s[0].freq > s[-1].freq) {
    std::swap(s[0], s[-1]);
    foundState_ = --s;
    if (s->freq > kMaxFreq) rescale();
  }
  nextContext();
}

void Ppmd7::update1First() {
  prevSuccess_ = 2u * foundState_->freq > minContext_->summFreq ? 1 : 0;
  runLength_ += static_cast<std::int32_t>(prevSuccess_);
  minContext_->summFreq = static_cast<std::uint16_t>(minContext_->summFreq + 4);
  foundState_->freq = static_cast<std::uint8_t>(foundState_->freq + 4);
  if (foundState_->freq > kMaxFreq) rescale();
  nextContext();
}

void Ppmd7::updateBin() {
  if (foundState_->freq < 128) ++foundState_->freq;
  prevSuccess_ = 1;
  ++runLength_;
  nextContext();
}

void Ppmd7::update2() {
  minContext_->summFreq = static_cast<std::uint16_t>(minContext_->summFreq + 4);
  foundState_->freq = static_cast<std::uint8_t>(foundState_->freq + 4);
  if (foundState_->freq > kMaxFreq) rescale();
  runLength_ = initRL_;
  updateModel();
}

}  // namespace platform
