// What the RAR methods share: the window, the making of an entry a piece at
// a time, and the Huffman codes of RAR 2.0 and 2.9.
#include "platform/archive/rar_unpack.h"

namespace platform {

void RarHuffman::build(const std::uint8_t* lengths, std::size_t count) {
  std::array<std::uint16_t, 17> perLength{};
  for (std::size_t i = 0; i < count; ++i) ++perLength[lengths[i] & 0xF];
  perLength[0] = 0;
  // limit_[n]: the first left-justified 16-bit value past the codes of n
  // bits; a table that promises more codes than bits allow simply leaves the
  // later ones unreachable.
  limit_[0] = 0;
  first_[0] = 0;
  for (int n = 1; n <= 16; ++n) {
    limit_[n] = std::min<std::uint32_t>(
        limit_[n - 1] + (n <= 15 ? std::uint32_t{perLength[n]} << (16 - n) : 0), 0x10000);
    first_[n] = static_cast<std::uint16_t>(first_[n - 1] + perLength[n - 1]);
  }
  symbols_.assign(count, 0);
  std::array<std::uint16_t, 17> next = first_;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned n = lengths[i] & 0xF;
    if (n != 0) symbols_[next[n]++] = static_cast<std::uint16_t>(i);
  }
  // Each code of up to kQuickBits bits fills the run of quick entries that
  // begin with it.
  quick_.assign(std::size_t{1} << kQuickBits, 0);
  std::uint32_t code = 0;
  for (int n = 1; n <= kQuickBits; ++n) {
    for (std::uint32_t k = 0; k < perLength[n]; ++k, ++code) {
      const std::uint32_t from = code << (kQuickBits - n);
      const std::uint32_t to =
          std::min<std::uint32_t>((code + 1) << (kQuickBits - n), 1u << kQuickBits);
      const std::uint16_t entry = static_cast<std::uint16_t>(symbols_[first_[n] + k] << 4 | n);
      for (std::uint32_t i = from; i < to; ++i) quick_[i] = entry;
    }
    code <<= 1;
  }
}

int RarHuffman::decode(RarBits& bits) const {
  const std::uint32_t value = bits.peek16();
  const std::uint16_t quick = quick_.empty() ? 0 : quick_[value >> (16 - kQuickBits)];
  if (quick != 0) {
    bits.skip(quick & 0xF);
    return quick >> 4;
  }
  for (int n = kQuickBits + 1; n <= 15; ++n) {
    if (value < limit_[n]) {
      bits.skip(static_cast<unsigned>(n));
      return symbols_[first_[n] + ((value - limit_[n - 1]) >> (16 - n))];
    }
  }
  return -1;
}

RarUnpacker::RarUnpacker() {
  reset15();
  reset20();
  reset29();
}

// Makes the window size bytes long; with keep, the bytes it holds stay at
// the places their count gives them.
void RarUnpacker::sizeWindow(std::size_t size, bool keep) {
  if (window_.size() == size) return;
  std::vector<std::uint8_t> bigger(size);
  if (keep) {
    const std::uint64_t kept = std::min<std::uint64_t>(made_total_, window_.size());
    for (std::uint64_t p = made_total_ - kept; p < made_total_; ++p) {
      bigger[p & (size - 1)] = window_[p & windowMask_];
    }
  }
  window_.swap(bigger);
  windowMask_ = size - 1;
}

void RarUnpacker::begin(int version, bool solid, std::uint64_t size, RarBits& bits) {
  method29_ = version == 29 || version == 36;
  method20_ = version == 20 || version == 26;
  const std::size_t windowSize = method29_ ? kLargeWindow : kSmallWindow;
  if (!solid) {
    made_total_ = 0;
    reset15();
    reset20();
    reset29();
    if (window_.size() != windowSize) window_.clear();
  }
  // A solid stream that changes method keeps the larger window.
  if (window_.size() < windowSize) sizeWindow(windowSize, solid);
  flushed_ = made_total_;
  entryStart_ = made_total_;
  made_ = 0;
  size_ = size;
  pendingLength_ = 0;
  unsupported_.clear();
  if (method29_) {
    s29_.endOfEntry = false;
    s29_.started = false;
    s29_.finished = false;
    s29_.filtered.clear();
    s29_.filteredAt = 0;
    // A filter left waiting by the entry before can no longer apply.
    while (!s29_.blocks.empty() && s29_.blocks.front().start < made_total_) {
      s29_.blocks.pop_front();
    }
  } else if (!method20_) {
    begin15(bits);
  }
}

void RarUnpacker::drain(std::uint64_t upTo) {
  const std::uint32_t distance = pendingDistance_;
  while (pendingLength_ > 0 && made_ < upTo) {
    // Before the first byte of a stream there is nothing: zeros, as RAR
    // itself gives for a damaged distance.
    std::uint8_t byte = distance == 0 || distance > made_total_
                            ? 0
                            : window_[(made_total_ - distance) & windowMask_];
    put(byte);
    --pendingLength_;
  }
}

void RarUnpacker::flush(const Emit& emit) {
  while (flushed_ < made_total_) {
    const std::size_t at = static_cast<std::size_t>(flushed_ & windowMask_);
    const std::size_t length = static_cast<std::size_t>(
        std::min<std::uint64_t>(made_total_ - flushed_, window_.size() - at));
    emit(&window_[at], length);
    flushed_ += length;
  }
}

DecodeResult RarUnpacker::run(RarBits& bits, std::uint64_t upTo, const Emit& emit) {
  upTo = std::min(upTo, size_);
  if (method29_) return run29(bits, upTo, emit);
  DecodeResult result = DecodeResult::kOk;
  if (method20_ && made_ == 0 && !s20_.tablesRead && size_ > 0 && !readTables20(bits)) {
    result = DecodeResult::kCorrupt;
  }
  while (result == DecodeResult::kOk && made_ < upTo) {
    if (pendingLength_ > 0) {
      drain(upTo);
    } else if (!(method20_ ? step20(bits) : step15(bits))) {
      result = DecodeResult::kCorrupt;
    }
    if (bits.overrun()) result = DecodeResult::kTruncated;
    if (made_total_ - flushed_ >= kFlushAt) flush(emit);
  }
  flush(emit);
  if (result == DecodeResult::kOk && made_ == size_) {
    pendingLength_ = 0;  // a match past the entry's end is no part of it
    // A solid stream may change its tables just after an entry's last
    // byte, for the entry that follows.
    if (method20_ && bits.bitsLeft() >= 40 && s20_.tablesRead) {
      RarBits peek = bits;
      const int symbol = s20_.audioBlock
                             ? s20_.audio[static_cast<std::size_t>(s20_.channel)].decode(peek)
                             : s20_.main.decode(peek);
      if (symbol == (s20_.audioBlock ? 256 : 269)) {
        bits = peek;
        readTables20(bits);
      }
    }
  }
  return result;
}

}  // namespace platform
