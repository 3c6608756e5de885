#include "platform/archive/rar_filters.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

constexpr std::uint32_t kWorkSize = 0x3C000;    // the machine's memory below its globals
constexpr std::uint32_t kFileSize = 0x1000000;  // the x86 filters' notion of a file's reach

std::uint32_t read32(const std::uint8_t* p) {
  return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void write32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// x86 CALL (E8), and with e9 also JMP (E9), whose absolute targets the
// packer made of relative ones.
void undoE8(std::vector<std::uint8_t>& b, std::uint32_t offset, bool e9) {
  const std::size_t n = b.size();
  for (std::size_t i = 0; i + 5 <= n;) {
    if (b[i] != 0xE8 && !(e9 && b[i] == 0xE9)) {
      ++i;
      continue;
    }
    const std::uint32_t position = offset + static_cast<std::uint32_t>(i) + 1;
    const std::uint32_t address = read32(&b[i + 1]);
    if (address & 0x80000000u) {
      if (((address + position) & 0x80000000u) == 0) write32(&b[i + 1], address + kFileSize);
    } else if (address < kFileSize) {
      write32(&b[i + 1], address - position);
    }
    i += 5;
  }
}

// Itanium bundles of 16 bytes: in the slots the template marks as branches,
// the 20-bit targets were made absolute, in units of a bundle.
void undoItanium(std::vector<std::uint8_t>& b, std::uint32_t offset) {
  static constexpr std::uint8_t kBranchSlots[16] = {4, 4, 6, 6, 0, 0, 7, 7, 4, 4, 0, 0, 4, 4, 0, 0};
  std::uint32_t bundle = offset >> 4;
  for (std::size_t p = 0; p + 21 < b.size(); p += 16, ++bundle) {
    const int kind = (b[p] & 0x1F) - 0x10;
    if (kind < 0 || kBranchSlots[kind] == 0) continue;
    for (unsigned slot = 0; slot < 3; ++slot) {
      if ((kBranchSlots[kind] & (1u << slot)) == 0) continue;
      const unsigned bit = slot * 41 + 18;  // of the target, from the bundle's lowest bit
      auto field = [&](unsigned from, unsigned width) {
        return (read32(&b[p + from / 8]) >> (from % 8)) & ((1u << width) - 1);
      };
      if (field(bit + 24, 4) != 5) continue;
      const std::uint32_t target = (field(bit, 20) - bundle) & 0xFFFFF;
      std::uint8_t* at = &b[p + bit / 8];
      const std::uint32_t mask = 0xFFFFFu << (bit % 8);
      write32(at, (read32(at) & ~mask) | target << (bit % 8));
    }
  }
}

// Each channel's bytes, stored one channel after another, as differences.
bool undoDelta(std::vector<std::uint8_t>& b, std::uint32_t channels) {
  if (channels == 0) return false;
  const std::size_t n = b.size();
  std::vector<std::uint8_t> out(n);
  std::size_t from = 0;
  for (std::size_t c = 0; c < std::min<std::size_t>(channels, n); ++c) {
    std::uint8_t last = 0;
    for (std::size_t i = c; i < n; i += channels)
      out[i] = last = static_cast<std::uint8_t>(last - b[from++]);
  }
  b.swap(out);
  return true;
}

// Three-byte pixels in rows of width bytes: each colour predicted from its
// left, upper and upper-left neighbours, then red and blue stored as
// differences from green.
bool undoRgb(std::vector<std::uint8_t>& b, std::uint32_t width, std::uint32_t red) {
  const std::size_t n = b.size();
  if (n < 3 || width < 3 || width > n || red > 2) return false;
  std::vector<std::uint8_t> out(n);
  std::size_t from = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    unsigned previous = 0;
    for (std::size_t i = c; i < n; i += 3) {
      unsigned predicted = previous;
      if (i >= width) {
        const int up = out[i - width + 3];
        const int upLeft = out[i - width];
        const int left = static_cast<int>(previous);
        const int pa = std::abs(up - upLeft);
        const int pb = std::abs(left - upLeft);
        const int pc = std::abs(up - upLeft + left - upLeft);
        if (pa > pb || pa > pc) predicted = static_cast<unsigned>(pb <= pc ? up : upLeft);
      }
      previous = static_cast<std::uint8_t>(predicted - b[from++]);
      out[i] = static_cast<std::uint8_t>(previous);
    }
  }
  for (std::size_t i = red; i + 2 < n; i += 3) {
    out[i] = static_cast<std::uint8_t>(out[i] + out[i + 1]);
    out[i + 2] = static_cast<std::uint8_t>(out[i + 2] + out[i + 1]);
  }
  b.swap(out);
  return true;
}

// Sound: each channel's samples stored one channel after another, as
// differences from their prediction.
bool undoAudio(std::vector<std::uint8_t>& b, std::uint32_t channels) {
  if (channels == 0) return false;
  const std::size_t n = b.size();
  std::vector<std::uint8_t> out(n);
  std::size_t from = 0;
  for (std::size_t c = 0; c < std::min<std::size_t>(channels, n); ++c) {
    Rar3AudioPredictor predictor;
    for (std::size_t i = c; i < n; i += channels) {
      const std::uint8_t stored = b[from++];
      out[i] = static_cast<std::uint8_t>(predictor.predictNext() - stored);
      predictor.learn(stored, out[i]);
    }
  }
  b.swap(out);
  return true;
}

}  // namespace

std::uint8_t Rar3AudioPredictor::predictNext() {
  delta_[2] = delta_[1];
  delta_[1] = lastDelta_ - delta_[0];
  delta_[0] = lastDelta_;
  const int sum = 8 * static_cast<int>(last_) + weight_[0] * delta_[0] + weight_[1] * delta_[1] +
                  weight_[2] * delta_[2];
  return static_cast<std::uint8_t>(static_cast<unsigned>(sum) >> 3);
}

void Rar3AudioPredictor::learn(std::uint8_t stored, std::uint8_t value) {
  lastDelta_ = static_cast<std::int8_t>(value - last_);
  last_ = value;
  const int e = static_cast<std::int8_t>(stored) * 8;
  const int tries[7] = {
      e, e - delta_[0], e + delta_[0], e - delta_[1], e + delta_[1], e - delta_[2], e + delta_[2]};
  for (int k = 0; k < 7; ++k) dif_[k] += static_cast<unsigned>(std::abs(tries[k]));
  if ((count_++ & 0x1F) != 0) return;
  // Nudge the weight whose change would have predicted best.
  unsigned best = 0;
  for (unsigned k = 1; k < 7; ++k) {
    if (dif_[k] < dif_[best]) best = k;
  }
  std::fill(std::begin(dif_), std::end(dif_), 0u);
  if (best == 0) return;
  int& w = weight_[(best - 1) / 2];
  if ((best - 1) % 2 == 0) {
    if (w >= -16) --w;
  } else if (w < 16) {
    ++w;
  }
}

Rar3Filter standardRar3Filter(const std::uint8_t* code, std::size_t length) {
  struct Known {
    std::size_t length;
    std::uint32_t crc;
    Rar3Filter filter;
  };
  static constexpr Known kKnown[] = {
      {53, 0xAD576887, Rar3Filter::kE8},       {57, 0x3CD7E57E, Rar3Filter::kE8E9},
      {120, 0x3769893F, Rar3Filter::kItanium}, {29, 0x0E06077D, Rar3Filter::kDelta},
      {149, 0x1C2C5DC8, Rar3Filter::kRgb},     {216, 0xBC85E701, Rar3Filter::kAudio},
  };
  const auto crc = static_cast<std::uint32_t>(crc32_z(0, code, length));
  for (const Known& k : kKnown) {
    if (k.length == length && k.crc == crc) return k.filter;
  }
  return Rar3Filter::kOther;
}

std::uint32_t rar3FilterLimit(Rar3Filter filter) {
  switch (filter) {
    case Rar3Filter::kDelta:
    case Rar3Filter::kRgb:
    case Rar3Filter::kAudio: return kWorkSize / 2;
    default: return kWorkSize;
  }
}

bool runRar3Filter(Rar3Filter filter, const std::array<std::uint32_t, 7>& registers,
                   std::vector<std::uint8_t>& block, std::uint32_t offset) {
  if (block.size() > rar3FilterLimit(filter)) return false;
  switch (filter) {
    case Rar3Filter::kE8:
    case Rar3Filter::kE8E9: undoE8(block, offset, filter == Rar3Filter::kE8E9); return true;
    case Rar3Filter::kItanium: undoItanium(block, offset); return true;
    case Rar3Filter::kDelta: return undoDelta(block, registers[0]);
    case Rar3Filter::kRgb: return undoRgb(block, registers[0], registers[1]);
    case Rar3Filter::kAudio: return undoAudio(block, registers[0]);
    case Rar3Filter::kOther: break;
  }
  return false;
}

}  // namespace platform
