// Shrinking: LZW with codes of 9 to 13 bits, lowest bit first. Code 256 is an
// escape: 256,1 widens the codes by a bit, 256,2 frees every leaf of the
// string tree (a partial clear). Freed codes are used again lowest first.
#include <array>
#include <bit>
#include <memory>
#include <vector>

#include "platform/archive/capped_buffer.h"
#include "platform/archive/lsb_bits.h"
#include "platform/archive/pkzip_methods.h"

namespace platform {
namespace {

constexpr int kCodes = 8192;  // 13-bit codes
constexpr unsigned kEscape = 256;
constexpr int kFirstEntry = 257;
constexpr std::int16_t kFree = -1;  // no string: never given out, or cleared
constexpr std::int16_t kRoot = -2;  // a single byte

// The string tree. Entry c stands for the string of parent[c] followed by
// suffix[c]; children[c] counts the entries whose parent is c.
struct ShrinkTable {
  std::array<std::int16_t, kCodes> parent{};
  std::array<std::uint8_t, kCodes> suffix{};
  std::array<std::uint16_t, kCodes> children{};
  std::array<bool, kCodes> marked{};
  std::array<std::uint64_t, kCodes / 64> freeCodes{};  // a bit per code that is kFree
  // Every entry that may be a leaf at the next partial clear: those added
  // since the last one and those whose last child it freed. Looking only at
  // these keeps a stream of clears from costing a pass over the whole table.
  std::vector<std::int16_t> mayBeLeaf;
  int nextFree = kFirstEntry;  // the lowest free code, kCodes when none is
};

void setFree(ShrinkTable& t, int code, bool free) {
  std::uint64_t bit = std::uint64_t{1} << (code % 64);
  if (free) {
    t.freeCodes[code / 64] |= bit;
  } else {
    t.freeCodes[code / 64] &= ~bit;
  }
}

// The lowest free code at or above from, or kCodes.
int findFree(const ShrinkTable& t, int from) {
  for (int word = from / 64; word < kCodes / 64; ++word) {
    std::uint64_t bits = t.freeCodes[word];
    if (word == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
    if (bits != 0) return word * 64 + std::countr_zero(bits);
  }
  return kCodes;
}

void startTable(ShrinkTable& t) {
  for (int c = 0; c < 256; ++c) {
    t.parent[c] = kRoot;
    t.suffix[c] = static_cast<std::uint8_t>(c);
  }
  for (int c = kEscape; c < kCodes; ++c) t.parent[c] = kFree;
  for (int c = kFirstEntry; c < kCodes; ++c) setFree(t, c, true);
  t.nextFree = kFirstEntry;
}

void addEntry(ShrinkTable& t, int parent, std::uint8_t suffix) {
  if (t.nextFree >= kCodes) return;  // a full table takes nothing more
  int code = t.nextFree;
  t.parent[code] = static_cast<std::int16_t>(parent);
  t.suffix[code] = suffix;
  setFree(t, code, false);
  if (parent >= kFirstEntry) ++t.children[parent];
  t.mayBeLeaf.push_back(static_cast<std::int16_t>(code));
  t.nextFree = findFree(t, code + 1);
}

// Frees every entry that is no other entry's parent, all at once: a parent
// whose children go now stays until the next clear.
void partialClear(ShrinkTable& t) {
  std::vector<std::int16_t> leaves;
  for (std::int16_t code : t.mayBeLeaf) {
    if (t.parent[code] != kFree && t.children[code] == 0 && !t.marked[code]) {
      t.marked[code] = true;
      leaves.push_back(code);
    }
  }
  t.mayBeLeaf.clear();
  for (std::int16_t code : leaves) {
    t.marked[code] = false;
    std::int16_t parent = t.parent[code];
    t.parent[code] = kFree;
    setFree(t, code, true);
    if (code < t.nextFree) t.nextFree = code;
    if (parent >= kFirstEntry && --t.children[parent] == 0) t.mayBeLeaf.push_back(parent);
  }
}

// Writes the string of code into stack last byte first and returns its
// length; 0 when its chain reaches a freed code or is longer than any string
// the table can hold (a loop).
std::size_t spell(const ShrinkTable& t, int code, std::array<std::uint8_t, kCodes>& stack) {
  std::size_t length = 0;
  while (length < stack.size()) {
    if (t.parent[code] == kFree) return 0;
    stack[length++] = t.suffix[code];
    if (t.parent[code] == kRoot) return length;
    code = t.parent[code];
  }
  return 0;
}

}  // namespace

DecodeResult unshrink(std::span<const std::uint8_t> in, std::size_t outSize, std::string& out) {
  auto table = std::make_unique<ShrinkTable>();
  auto stack = std::make_unique<std::array<std::uint8_t, kCodes>>();
  startTable(*table);
  LsbBits bits(in);
  int codeSize = 9;
  int previous = -1;
  out.clear();
  while (out.size() < outSize) {
    unsigned code = 0;
    if (!bits.read(codeSize, code)) return DecodeResult::kTruncated;
    if (code == kEscape) {
      unsigned command = 0;
      if (!bits.read(codeSize, command)) return DecodeResult::kTruncated;
      if (command == 1 && codeSize < 13) {
        ++codeSize;
      } else if (command == 2) {
        partialClear(*table);
      } else {
        return DecodeResult::kCorrupt;
      }
      continue;
    }
    // A code not in the table can only be the one about to be added: the
    // previous string followed by its own first byte.
    bool unknown = table->parent[code] == kFree;
    if (unknown && (previous < 0 || static_cast<int>(code) != table->nextFree)) {
      return DecodeResult::kCorrupt;
    }
    std::size_t length = spell(*table, unknown ? previous : static_cast<int>(code), *stack);
    if (length == 0) return DecodeResult::kCorrupt;
    std::uint8_t first = (*stack)[length - 1];
    std::size_t room = std::min(length + (unknown ? 1 : 0), outSize - out.size());
    makeRoom(out, room, outSize);
    for (std::size_t i = 0; i < room; ++i) {
      out.push_back(static_cast<char>(i < length ? (*stack)[length - 1 - i] : first));
    }
    if (previous >= 0) addEntry(*table, previous, first);
    previous = static_cast<int>(code);
  }
  return DecodeResult::kOk;
}

}  // namespace platform
