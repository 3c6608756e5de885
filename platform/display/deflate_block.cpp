#include "platform/display/deflate_block.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// RFC 1951 3.2.5: the first length or distance of each symbol and its
// extra bits.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The symbol of every length, and of every distance: distances up to 256
// directly, farther ones by their distance - 1 shifted right 7.
struct SymbolTables {
  std::array<std::uint8_t, 259> length{};
  std::array<std::uint8_t, 512> distance{};
  constexpr SymbolTables() {
    for (int s = 0; s < 29; ++s)
      for (int l = kLengthBase[s]; l <= 258 && (s == 28 || l < kLengthBase[s + 1]); ++l)
        length[l] = static_cast<std::uint8_t>(s);
    for (int s = 0; s < 30; ++s)
      for (int d = kDistBase[s]; d <= 32768 && (s == 29 || d < kDistBase[s + 1]); ++d) {
        if (d <= 256)
          distance[d - 1] = static_cast<std::uint8_t>(s);
        else
          distance[256 + ((d - 1) >> 7)] = static_cast<std::uint8_t>(s);
      }
  }
};
constexpr SymbolTables kSymbols;

// Codes for the lengths, reversed, as deflate writes a code's first bit
// first.
std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
  std::array<int, 16> count{};
  for (std::uint8_t l : lengths) ++count[l];
  count[0] = 0;
  std::array<int, 16> next{};
  for (int l = 1, code = 0; l < 16; ++l) {
    code = (code + count[l - 1]) << 1;
    next[l] = code;
  }
  std::vector<std::uint16_t> codes(lengths.size());
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const int l = lengths[s];
    if (!l) continue;
    unsigned code = static_cast<unsigned>(next[l]++), reversed = 0;
    for (int i = 0; i < l; ++i, code >>= 1) reversed = reversed << 1 | (code & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
  return codes;
}

// The order the code length code's own lengths are written in.
constexpr std::array<int, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};

struct LengthSymbol {
  std::uint8_t symbol, extra;  // code length symbol 0-18 and its extra bits' value
};

// The code lengths of both alphabets in the code length code's symbols:
// 16 repeats the previous length, 17 and 18 are runs of zeros.
std::vector<LengthSymbol> runLengths(const std::vector<std::uint8_t>& lengths) {
  std::vector<LengthSymbol> out;
  for (std::size_t i = 0; i < lengths.size();) {
    const std::uint8_t v = lengths[i];
    std::size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == v) ++run;
    i += run;
    if (v == 0) {
      while (run >= 11) {
        const std::size_t n = std::min<std::size_t>(run, 138);
        out.push_back({18, static_cast<std::uint8_t>(n - 11)});
        run -= n;
      }
      if (run >= 3) {
        out.push_back({17, static_cast<std::uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      out.push_back({v, 0});
      --run;
      while (run >= 3) {
        const std::size_t n = std::min<std::size_t>(run, 6);
        out.push_back({16, static_cast<std::uint8_t>(n - 3)});
        run -= n;
      }
    }
    for (; run > 0; --run) out.push_back({v, 0});
  }
  return out;
}

}  // namespace

int lengthSymbol(int length) { return kSymbols.length[static_cast<std::size_t>(length)]; }

int lengthExtraBits(int length) {
  return kLengthExtra[kSymbols.length[static_cast<std::size_t>(length)]];
}

int distanceSymbol(int distance) {
  return distance <= 256 ? kSymbols.distance[static_cast<std::size_t>(distance - 1)]
                         : kSymbols.distance[256 + static_cast<std::size_t>((distance - 1) >> 7)];
}

int distanceExtraBits(int distance) {
  return kDistExtra[static_cast<std::size_t>(distanceSymbol(distance))];
}

int distanceSymbolExtraBits(int symbol) { return kDistExtra[static_cast<std::size_t>(symbol)]; }

int lengthBits(const DeflateCodeLengths& codes, int length, int unused) {
  const std::uint8_t code = codes.litLen[static_cast<std::size_t>(257 + lengthSymbol(length))];
  return (code ? code : unused) + lengthExtraBits(length);
}

int distanceSymbolBits(const DeflateCodeLengths& codes, int symbol, int unused) {
  const std::uint8_t code = codes.dist[static_cast<std::size_t>(symbol)];
  return (code ? code : unused) + distanceSymbolExtraBits(symbol);
}

void DeflateTokens::match(int length, int distance) {
  items_.push_back(static_cast<std::uint32_t>(distance) << 9 | static_cast<std::uint32_t>(length));
  ++litLen_[257 + kSymbols.length[length]];
  ++dist_[distanceSymbol(distance)];
}

void DeflateTokens::clear() {
  items_.clear();
  litLen_.fill(0);
  dist_.fill(0);
}

std::vector<std::uint8_t> huffmanLengths(const std::vector<std::uint32_t>& freq, int limit) {
  const std::size_t n = freq.size();
  std::vector<std::uint8_t> lengths(n, 0);
  std::vector<int> used;
  for (std::size_t s = 0; s < n; ++s)
    if (freq[s]) used.push_back(static_cast<int>(s));
  // A code needs two symbols to be complete: one never seen stands in.
  for (int s = 0; used.size() < 2 && s < static_cast<int>(n); ++s)
    if (!freq[static_cast<std::size_t>(s)]) used.push_back(s);
  std::stable_sort(used.begin(), used.end(), [&](int a, int b) {
    return freq[static_cast<std::size_t>(a)] < freq[static_cast<std::size_t>(b)];
  });
  const std::size_t leaves = used.size();
  // Huffman's tree by two queues: the leaves in rising weight, then the
  // inner nodes, made in rising weight too.
  std::vector<std::uint64_t> weight(2 * leaves);
  std::vector<std::size_t> parent(2 * leaves, 0);
  for (std::size_t i = 0; i < leaves; ++i)
    weight[i] = std::max<std::uint32_t>(freq[static_cast<std::size_t>(used[i])], 1);
  std::size_t leaf = 0, inner = leaves, made = leaves;
  auto lightest = [&]() {
    if (leaf < leaves && (inner == made || weight[leaf] <= weight[inner])) return leaf++;
    return inner++;
  };
  while (made < 2 * leaves - 1) {
    const std::size_t a = lightest(), b = lightest();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = made;
    ++made;
  }
  // Depths from the root (the last node made) down.
  std::vector<int> depth(2 * leaves, 0);
  for (std::size_t i = made - 1; i-- > 0;) depth[i] = depth[parent[i]] + 1;
  std::array<int, 64> count{};
  for (std::size_t i = 0; i < leaves; ++i) ++count[static_cast<std::size_t>(depth[i])];
  // Codes longer than the limit are folded into it, and codes taken from
  // shorter lengths until the code fits (Kraft's sum exactly 1 again).
  for (int l = limit + 1; l < 64; ++l) {
    count[static_cast<std::size_t>(limit)] += count[static_cast<std::size_t>(l)];
    count[static_cast<std::size_t>(l)] = 0;
  }
  std::uint64_t kraft = 0;
  for (int l = 1; l <= limit; ++l)
    kraft += static_cast<std::uint64_t>(count[static_cast<std::size_t>(l)]) << (limit - l);
  while (kraft > (std::uint64_t{1} << limit)) {
    --count[static_cast<std::size_t>(limit)];
    for (int l = limit - 1; l > 0; --l) {
      if (count[static_cast<std::size_t>(l)]) {
        --count[static_cast<std::size_t>(l)];
        count[static_cast<std::size_t>(l) + 1] += 2;
        break;
      }
    }
    --kraft;
  }
  // The longest codes to the rarest symbols.
  std::size_t i = 0;
  for (int l = limit; l > 0; --l)
    for (int c = 0; c < count[static_cast<std::size_t>(l)]; ++c)
      lengths[static_cast<std::size_t>(used[i++])] = static_cast<std::uint8_t>(l);
  return lengths;
}

DeflateCodeLengths DeflateBits::block(const DeflateTokens& tokens, bool final) {
  std::vector<std::uint32_t> litFreq(tokens.litLen_.begin(), tokens.litLen_.end());
  litFreq[256] = 1;  // the end of the block
  std::vector<std::uint32_t> distFreq(tokens.dist_.begin(), tokens.dist_.end());
  const std::vector<std::uint8_t> litLengths = huffmanLengths(litFreq, 15);
  const std::vector<std::uint8_t> distLengths = huffmanLengths(distFreq, 15);
  std::size_t hlit = 286, hdist = 30;
  while (hlit > 257 && !litLengths[hlit - 1]) --hlit;
  while (hdist > 1 && !distLengths[hdist - 1]) --hdist;
  std::vector<std::uint8_t> all(litLengths.begin(),
                                litLengths.begin() + static_cast<std::ptrdiff_t>(hlit));
  all.insert(all.end(), distLengths.begin(),
             distLengths.begin() + static_cast<std::ptrdiff_t>(hdist));
  const std::vector<LengthSymbol> runs = runLengths(all);
  std::vector<std::uint32_t> clFreq(19, 0);
  for (const LengthSymbol& r : runs) ++clFreq[r.symbol];
  const std::vector<std::uint8_t> clLengths = huffmanLengths(clFreq, 7);
  const std::vector<std::uint16_t> clCodes = canonicalCodes(clLengths);
  std::size_t hclen = 19;
  while (hclen > 4 && !clLengths[static_cast<std::size_t>(kCodeLengthOrder[hclen - 1])]) --hclen;

  // The most a block can take: the tables, and each item at its longest.
  reserve(512 + tokens.items_.size() * 8);
  put(final ? 1 : 0, 1);
  put(2, 2);  // codes of its own
  put(hlit - 257, 5);
  put(hdist - 1, 5);
  put(hclen - 4, 4);
  for (std::size_t i = 0; i < hclen; ++i)
    put(clLengths[static_cast<std::size_t>(kCodeLengthOrder[i])], 3);
  for (const LengthSymbol& r : runs) {
    put(clCodes[r.symbol], clLengths[r.symbol]);
    if (r.symbol == 16)
      put(r.extra, 2);
    else if (r.symbol == 17)
      put(r.extra, 3);
    else if (r.symbol == 18)
      put(r.extra, 7);
  }

  const std::vector<std::uint16_t> litCodes = canonicalCodes(litLengths);
  const std::vector<std::uint16_t> distCodes = canonicalCodes(distLengths);
  for (const std::uint32_t item : tokens.items_) {
    const std::uint32_t distance = item >> 9;
    if (!distance) {
      put(litCodes[item], litLengths[item]);
      continue;
    }
    const std::uint32_t length = item & 511;
    const int ls = kSymbols.length[length];
    const int ds = distanceSymbol(static_cast<int>(distance));
    const auto l = static_cast<std::size_t>(257 + ls);
    put(litCodes[l] |
            static_cast<std::uint64_t>(
                length - static_cast<std::uint32_t>(kLengthBase[static_cast<std::size_t>(ls)]))
                << litLengths[l],
        litLengths[l] + kLengthExtra[static_cast<std::size_t>(ls)]);
    const auto d = static_cast<std::size_t>(ds);
    put(distCodes[d] |
            static_cast<std::uint64_t>(distance - static_cast<std::uint32_t>(kDistBase[d]))
                << distLengths[d],
        distLengths[d] + kDistExtra[d]);
  }
  put(litCodes[256], litLengths[256]);
  return DeflateCodeLengths{litLengths, distLengths};
}

void DeflateBits::reserve(std::size_t bytes) {
  if (room_ >= length_ + bytes) return;
  room_ = length_ + bytes;
  std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[room_]);
  if (length_) std::memcpy(grown.get(), out_.get(), length_);
  out_ = std::move(grown);
}

void DeflateBits::alignToByte() {
  reserve(8);
  while (used_ > 0) {
    out_[length_++] = static_cast<std::uint8_t>(buffer_);
    buffer_ >>= 8;
    used_ = std::max(used_ - 8, 0);
  }
  buffer_ = 0;
}

}  // namespace platform
