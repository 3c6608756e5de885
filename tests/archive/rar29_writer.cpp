#include "archive/rar29_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "archive/rar_writer_codes.h"
#include "platform/archive/ppmd7.h"
#include "platform/archive/rar_filters.h"
#include "platform/archive/rar_lz_codes.h"

namespace archive_test {
namespace {

using platform::kRarDistances;
using platform::kRarLengths;
using platform::kRarShortDistances;
using platform::PpmdState;
using platform::RarCodeBase;

constexpr std::size_t kMain = 299, kDistance = 60, kLow = 17, kLength = 28;
constexpr std::size_t kTable = kMain + kDistance + kLow + kLength;
constexpr std::size_t kTableStart[4] = {0, kMain, kMain + kDistance, kMain + kDistance + kLow};
constexpr std::size_t kTableSize[4] = {kMain, kDistance, kLow, kLength};
constexpr std::uint32_t kFileSize = 0x1000000;
constexpr std::size_t kHashSize = 1 << 20;
constexpr unsigned kChainDepth = 16;

template <std::size_t N>
int codeOf(const std::array<RarCodeBase, N>& table, std::uint32_t value) {
  for (int i = static_cast<int>(N) - 1; i >= 0; --i) {
    if (table[static_cast<std::size_t>(i)].base <= value) return i;
  }
  return 0;
}

int shortCodeOf(std::uint32_t value) {
  for (int i = 7; i >= 0; --i) {
    if (kRarShortDistances[i].base <= value) return i;
  }
  return 0;
}

void putNumber(BitWriter& bits, std::uint32_t v) {
  if (v < 16) {
    bits.put(0, 2);
    bits.put(v, 4);
  } else if (v < 256) {
    bits.put(1, 2);
    bits.put(v, 8);
  } else if (v <= 0xFFFF) {
    bits.put(2, 2);
    bits.put(v, 16);
  } else {
    bits.put(3, 2);
    bits.put(v, 32);
  }
}

unsigned numberBits(std::uint32_t v) { return v < 16 ? 6 : v < 256 ? 10 : v <= 0xFFFF ? 18 : 34; }

std::uint32_t crcOf(const std::string& s) {
  return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

// A program of the given length and CRC-32: its check byte, static data
// (free bytes, four of them solved for the CRC over GF(2)) and one harmless
// instruction (MOV R0, R0) that brings it to a whole number of bytes, which
// readers that parse the code want. Where four bytes cannot reach every CRC
// (the check byte moves with them), four others are tried.
std::string standardProgram(std::size_t length, std::uint32_t crc) {
  const std::size_t body = length - 1;
  constexpr unsigned kMove = 4 + 1 + 4 + 4;  // opcode, byte mode, two registers
  std::size_t fill = 0;
  for (std::size_t s = body; s > 0; --s) {
    if (1 + numberBits(static_cast<std::uint32_t>(s - 1)) + 8 * s + kMove == body * 8) {
      fill = s;
      break;
    }
  }
  if (fill == 0) throw std::logic_error("no static data fills a program of that length");
  BitWriter bits;
  bits.put(1, 1);
  putNumber(bits, static_cast<std::uint32_t>(fill - 1));
  for (std::size_t i = 0; i < fill; ++i) bits.put((i * 37 + 0x5A) & 0xFF, 8);
  bits.put(0, 4);
  bits.put(0, 1);
  bits.put(8, 4);  // R0
  bits.put(8, 4);  // R0
  std::string code = std::string(1, '\0') + bits.take();
  if (code.size() != length) throw std::logic_error("a program of the wrong length");
  // Bytes wholly inside the static data: code[3] on, up to code[fill + 1].
  for (std::size_t at = fill - 2; at >= 3; --at) {
    auto withTail = [&](std::uint32_t x) {
      std::string c = code;
      for (std::size_t i = 0; i < 4; ++i) c[at + i] = static_cast<char>(x >> (8 * i));
      std::uint8_t check = 0;
      for (std::size_t i = 1; i < c.size(); ++i) check ^= static_cast<std::uint8_t>(c[i]);
      c[0] = static_cast<char>(check);
      return c;
    };
    const std::uint32_t base = crcOf(withTail(0));
    // Rows: for each bit of the tail, what it does to the CRC.
    std::array<std::uint32_t, 32> effect{};
    for (unsigned i = 0; i < 32; ++i) effect[i] = crcOf(withTail(1u << i)) ^ base;
    std::uint32_t want = crc ^ base;
    std::array<std::uint32_t, 32> combo{};  // which tail bits make each reduced row
    for (unsigned i = 0; i < 32; ++i) combo[i] = 1u << i;
    std::uint32_t tail = 0;
    bool solved = true;
    for (unsigned bit = 0; bit < 32 && solved; ++bit) {
      unsigned pivot = bit;
      while (pivot < 32 && !((effect[pivot] >> bit) & 1)) ++pivot;
      if (pivot == 32) {
        solved = false;
        break;
      }
      std::swap(effect[bit], effect[pivot]);
      std::swap(combo[bit], combo[pivot]);
      for (unsigned r = 0; r < 32; ++r) {
        if (r != bit && ((effect[r] >> bit) & 1)) {
          effect[r] ^= effect[bit];
          combo[r] ^= combo[bit];
        }
      }
    }
    if (!solved) continue;
    for (unsigned bit = 0; bit < 32; ++bit) {
      if ((want >> bit) & 1) tail ^= combo[bit];
    }
    std::string program = withTail(tail);
    if (crcOf(program) == crc) return program;
  }
  throw std::logic_error("no program of that length and CRC");
}

const std::string& programFor(Rar29Filter::Kind kind) {
  static std::map<Rar29Filter::Kind, std::string> made;
  auto found = made.find(kind);
  if (found != made.end()) return found->second;
  static const std::map<Rar29Filter::Kind, std::pair<std::size_t, std::uint32_t>> kKnown = {
      {Rar29Filter::kE8, {53, 0xAD576887}},       {Rar29Filter::kE8E9, {57, 0x3CD7E57E}},
      {Rar29Filter::kItanium, {120, 0x3769893F}}, {Rar29Filter::kDelta, {29, 0x0E06077D}},
      {Rar29Filter::kRgb, {149, 0x1C2C5DC8}},     {Rar29Filter::kAudio, {216, 0xBC85E701}},
      {Rar29Filter::kOwn, {40, 0x12345678}}};
  const auto& [length, crc] = kKnown.at(kind);
  return made[kind] = standardProgram(length, crc);
}

std::uint32_t read32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

void write32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// The reader's undoing of E8 for one address, to check each choice below.
std::uint32_t undoneAddress(std::uint32_t address, std::uint32_t position) {
  if (address & 0x80000000u) {
    return ((address + position) & 0x80000000u) == 0 ? address + kFileSize : address;
  }
  return address < kFileSize ? address - position : address;
}

std::string forwardE8(std::string b, std::uint32_t offset, bool e9) {
  for (std::size_t i = 0; i + 5 <= b.size();) {
    const auto op = static_cast<std::uint8_t>(b[i]);
    if (op != 0xE8 && !(e9 && op == 0xE9)) {
      ++i;
      continue;
    }
    const std::uint32_t position = offset + static_cast<std::uint32_t>(i) + 1;
    const std::uint32_t relative = read32(b, i + 1);
    const std::uint32_t tries[3] = {relative + position, relative - kFileSize, relative};
    const std::uint32_t* chosen =
        std::find_if(std::begin(tries), std::end(tries),
                     [&](std::uint32_t a) { return undoneAddress(a, position) == relative; });
    if (chosen == std::end(tries)) throw std::logic_error("an address E8 cannot carry");
    write32(b, i + 1, *chosen);
    i += 5;
  }
  return b;
}

std::string forwardItanium(std::string b, std::uint32_t offset) {
  static constexpr std::uint8_t kBranchSlots[16] = {4, 4, 6, 6, 0, 0, 7, 7, 4, 4, 0, 0, 4, 4, 0, 0};
  std::uint32_t bundle = offset >> 4;
  for (std::size_t p = 0; p + 21 < b.size(); p += 16, ++bundle) {
    const int kind = (static_cast<std::uint8_t>(b[p]) & 0x1F) - 0x10;
    if (kind < 0 || kBranchSlots[kind] == 0) continue;
    for (unsigned slot = 0; slot < 3; ++slot) {
      if ((kBranchSlots[kind] & (1u << slot)) == 0) continue;
      const unsigned bit = slot * 41 + 18;
      if (((read32(b, p + (bit + 24) / 8) >> ((bit + 24) % 8)) & 0xF) != 5) continue;
      const std::size_t at = p + bit / 8;
      const std::uint32_t word = read32(b, at);
      const std::uint32_t target = ((word >> (bit % 8)) + bundle) & 0xFFFFF;
      const std::uint32_t mask = 0xFFFFFu << (bit % 8);
      write32(b, at, (word & ~mask) | target << (bit % 8));
    }
  }
  return b;
}

std::string forwardDelta(const std::string& b, std::uint32_t channels) {
  std::string out;
  for (std::size_t c = 0; c < channels; ++c) {
    std::uint8_t last = 0;
    for (std::size_t i = c; i < b.size(); i += channels) {
      out += static_cast<char>(last - static_cast<std::uint8_t>(b[i]));
      last = static_cast<std::uint8_t>(b[i]);
    }
  }
  return out;
}

std::string forwardRgb(const std::string& b, std::uint32_t width, std::uint32_t red) {
  const std::size_t n = b.size();
  std::string before = b;  // the colours before red and blue are taken from green
  for (std::size_t i = red; i + 2 < n; i += 3) {
    before[i] = static_cast<char>(b[i] - b[i + 1]);
    before[i + 2] = static_cast<char>(b[i + 2] - b[i + 1]);
  }
  std::string seen(n, '\0');  // what the reader has made at each point, as it makes it
  std::string out;
  for (std::size_t c = 0; c < 3; ++c) {
    unsigned previous = 0;
    for (std::size_t i = c; i < n; i += 3) {
      unsigned predicted = previous;
      if (i >= width) {
        const int up = static_cast<std::uint8_t>(seen[i - width + 3]);
        const int upLeft = static_cast<std::uint8_t>(seen[i - width]);
        const int left = static_cast<int>(previous);
        const int pa = std::abs(up - upLeft);
        const int pb = std::abs(left - upLeft);
        const int pc = std::abs(up - upLeft + left - upLeft);
        if (pa > pb || pa > pc) predicted = static_cast<unsigned>(pb <= pc ? up : upLeft);
      }
      const auto value = static_cast<std::uint8_t>(before[i]);
      out += static_cast<char>(predicted - value);
      seen[i] = static_cast<char>(value);
      previous = value;
    }
  }
  return out;
}

std::string forwardAudio(const std::string& b, std::uint32_t channels) {
  std::string out;
  for (std::size_t c = 0; c < channels; ++c) {
    platform::Rar3AudioPredictor predictor;
    for (std::size_t i = c; i < b.size(); i += channels) {
      const auto value = static_cast<std::uint8_t>(b[i]);
      const auto stored = static_cast<std::uint8_t>(predictor.predictNext() - value);
      out += static_cast<char>(stored);
      predictor.learn(stored, value);
    }
  }
  return out;
}

// RAR's range coder as the packer runs it, the reader's decoder mirrored.
class RangeEncoder {
 public:
  explicit RangeEncoder(BitWriter& out) : out_(out) {}
  void encode(std::uint32_t start, std::uint32_t size, std::uint32_t total) {
    range_ /= total;
    low_ += start * range_;
    range_ *= size;
    while ((low_ ^ (low_ + range_)) < kTop ||
           (range_ < kBottom && ((range_ = (0u - low_) & (kBottom - 1)), true))) {
      out_.put(low_ >> 24, 8);
      low_ <<= 8;
      range_ <<= 8;
    }
  }
  void flush() {
    for (int i = 0; i < 4; ++i) {
      out_.put(low_ >> 24, 8);
      low_ <<= 8;
    }
  }

 private:
  static constexpr std::uint32_t kTop = 1u << 24;
  static constexpr std::uint32_t kBottom = 1u << 15;
  BitWriter& out_;
  std::uint32_t low_ = 0, range_ = 0xFFFFFFFF;
};

// The coder the PPMd model codes a given symbol with.
struct SymbolCoder {
  RangeEncoder& range;
  int symbol;
  template <class At>
  int choose(unsigned n, const At& at, std::uint32_t total) {
    std::uint32_t low = 0;
    for (unsigned i = 0; i < n; ++i) {
      const PpmdState& state = at(i);
      if (state.symbol == symbol) {
        range.encode(low, state.freq, total);
        return static_cast<int>(i);
      }
      low += state.freq;
    }
    range.encode(low, total - low, total);
    return static_cast<int>(n);
  }
  int chooseBit(const PpmdState& state, std::uint32_t size0) {
    if (state.symbol == symbol) {
      range.encode(0, size0, platform::Ppmd7::kBinScale);
      return 0;
    }
    range.encode(size0, platform::Ppmd7::kBinScale - size0, platform::Ppmd7::kBinScale);
    return 1;
  }
};

struct Token {
  int symbol;  // of the main table; for PPMd blocks, see PpmdOp
  std::uint32_t extra = 0;
  unsigned extraBits = 0;
  int lengthCode = -1;  // old distances: of the length table
  int distanceCode = -1;
  std::uint32_t distanceExtra = 0;
  unsigned distanceExtraBits = 0;
  int low = -1;             // of the low-distance table, when the reader takes one
  std::string record = {};  // a filter's
};

// What a PPMd block codes: a byte, a run (distance 1), a match or a filter.
struct PpmdOp {
  enum Kind { kByte, kRun, kMatch, kRecord } kind;
  std::uint32_t value = 0;  // the byte, or the distance
  std::uint32_t length = 0;
  std::string record = {};
};

class Writer {
 public:
  std::vector<std::string> pack(const std::vector<std::vector<Rar29Block>>& entries) {
    head_.assign(kHashSize, -1);
    // Choose every block's codes first: the tables depend on them.
    std::vector<std::vector<std::vector<Token>>> tokens(entries.size());
    std::vector<std::vector<std::vector<PpmdOp>>> ops(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
      std::uint32_t entryPos = 0;
      for (const Rar29Block& block : entries[e]) {
        std::string bytes = block.bytes;
        std::vector<std::string> records;
        for (const Rar29Filter& f : block.filters) {
          const auto offset = entryPos + static_cast<std::uint32_t>(f.start);
          const std::string filtered = applyRar29Filter(f, bytes.substr(f.start, f.length), offset);
          bytes.replace(f.start, f.length, filtered);
          records.push_back(record(f));
        }
        if (block.ppmd) {
          ops[e].push_back(tokenizePpmd(bytes, records));
          tokens[e].emplace_back();
        } else {
          if (block.fresh) lowDist_ = lowRepeat_ = 0;
          tokens[e].push_back(tokenizeLz(bytes, records, block.plainDistances));
          ops[e].emplace_back();
        }
        entryPos += static_cast<std::uint32_t>(bytes.size());
      }
    }
    std::vector<std::string> out;
    for (std::size_t e = 0; e < entries.size(); ++e) {
      BitWriter bits;
      for (std::size_t b = 0; b < entries[e].size(); ++b) {
        const Rar29Block& block = entries[e][b];
        const bool last = b + 1 == entries[e].size();
        if (block.ppmd) {
          writePpmd(bits, block, ops[e][b], last);
          continue;
        }
        if (block.fresh) sendTables(bits, block, tablesFor(entries, tokens, e, b));
        for (const Token& t : tokens[e][b]) emit(bits, t);
        put(bits, 0, 256);
        if (!last) {
          bits.put(1, 1);  // a new block follows
        } else {
          bits.put(0, 1);
          const bool nextFresh = e + 1 == entries.size() || entries[e + 1].empty() ||
                                 entries[e + 1][0].ppmd || entries[e + 1][0].fresh;
          bits.put(nextFresh ? 1 : 0, 1);
        }
      }
      out.push_back(bits.take());
    }
    return out;
  }

 private:
  // A filter record: its flags, its length, then the data with RAR's
  // numbers, the program itself the first time it is used.
  std::string record(const Rar29Filter& f) {
    BitWriter data;
    unsigned flags = 0;
    auto known = std::find(programs_.begin(), programs_.end(), f.kind);
    const std::size_t number = static_cast<std::size_t>(known - programs_.begin());
    const bool isNew = known == programs_.end();
    if (isNew || number != lastProgram_) {
      flags |= 0x80;
      putNumber(data, static_cast<std::uint32_t>(number + 1));
      lastProgram_ = number;
    }
    std::size_t offset = f.start;
    if (offset >= 258) {
      flags |= 0x40;
      offset -= 258;
    }
    putNumber(data, static_cast<std::uint32_t>(offset));
    if (isNew || lastLengths_[number] != f.length) {
      flags |= 0x20;
      putNumber(data, static_cast<std::uint32_t>(f.length));
    }
    if (f.kind == Rar29Filter::kDelta || f.kind == Rar29Filter::kAudio) {
      flags |= 0x10;
      data.put(1, 7);
      putNumber(data, f.parameter);
    } else if (f.kind == Rar29Filter::kRgb) {
      flags |= 0x10;
      data.put(3, 7);
      putNumber(data, f.parameter);
      putNumber(data, f.red);
    }
    if (isNew) {
      const std::string& code = programFor(f.kind);
      putNumber(data, static_cast<std::uint32_t>(code.size()));
      for (char c : code) data.put(static_cast<std::uint8_t>(c), 8);
      programs_.push_back(f.kind);
      lastLengths_.push_back(0);
    }
    lastLengths_[number] = f.length;
    const std::string body = data.take();
    std::string out;
    const std::size_t n = body.size();
    if (n <= 6) {
      out += static_cast<char>(flags | (n - 1));
    } else if (n <= 262) {
      out += static_cast<char>(flags | 6);
      out += static_cast<char>(n - 7);
    } else {
      out += static_cast<char>(flags | 7);
      out += static_cast<char>(n >> 8);
      out += static_cast<char>(n & 0xFF);
    }
    return out + body;
  }

  void index(std::size_t p) {
    if (p + 3 > history_.size()) return;
    const std::size_t h = (static_cast<std::uint8_t>(history_[p]) * 2654435761u ^
                           static_cast<std::uint8_t>(history_[p + 1]) * 40503u ^
                           static_cast<std::uint8_t>(history_[p + 2])) &
                          (kHashSize - 1);
    if (prev_.size() <= p) prev_.resize(p + 1, -1);
    prev_[p] = head_[h];
    head_[h] = static_cast<std::int32_t>(p);
  }
  std::vector<std::uint32_t> candidates(std::size_t p) {
    std::vector<std::uint32_t> out;
    if (p + 3 > history_.size()) return out;
    const std::size_t h = (static_cast<std::uint8_t>(history_[p]) * 2654435761u ^
                           static_cast<std::uint8_t>(history_[p + 1]) * 40503u ^
                           static_cast<std::uint8_t>(history_[p + 2])) &
                          (kHashSize - 1);
    for (std::int32_t q = head_[h]; q >= 0 && out.size() < kChainDepth;
         q = prev_[static_cast<std::size_t>(q)]) {
      const std::size_t distance = p - static_cast<std::size_t>(q);
      if (distance >= (std::size_t{1} << 22) - 300) break;
      out.push_back(static_cast<std::uint32_t>(distance));
    }
    return out;
  }
  std::size_t matchAt(std::size_t p, std::size_t end, std::uint32_t distance,
                      std::size_t most) const {
    if (distance == 0 || distance > p) return 0;
    std::size_t n = 0;
    while (p + n < end && n < most && history_[p + n] == history_[p + n - distance]) ++n;
    return n;
  }

  std::vector<Token> tokenizeLz(const std::string& bytes, const std::vector<std::string>& records,
                                bool plain) {
    std::vector<Token> tokens;
    for (const std::string& r : records) {
      Token t{257};
      t.record = r;
      tokens.push_back(t);
    }
    std::size_t p = history_.size();
    history_ += bytes;
    const std::size_t end = history_.size();
    while (p < end) {
      Token t{static_cast<std::uint8_t>(history_[p])};
      std::size_t take = 1;
      if (!plain && lastLength_ >= 2 && matchAt(p, end, dist_[0], lastLength_) >= lastLength_) {
        t = Token{258};
        take = lastLength_;
      } else {
        // An old distance, moved to the front.
        std::size_t best = 1;
        int bestOld = -1;
        for (int j = 0; j < 4 && !plain; ++j) {
          const std::size_t n = matchAt(p, end, dist_[static_cast<std::size_t>(j)], 257);
          if (n >= 2 && n > best) {
            best = n;
            bestOld = j;
          }
        }
        // A new distance.
        std::uint32_t far = 0;
        std::size_t farLength = 0;
        for (std::uint32_t d : candidates(p)) {
          const std::size_t n = matchAt(p, end, d, 258 + platform::distanceBonus(d));
          if (n > farLength && fitsLowRepeat(d)) {
            farLength = n;
            far = d;
          }
        }
        if (farLength >= 3 + platform::distanceBonus(far) && farLength > best + 1) {
          t = longMatch(far, static_cast<std::uint32_t>(farLength), plain);
          take = farLength;
        } else if (bestOld >= 0) {
          const std::uint32_t distance = dist_[static_cast<std::size_t>(bestOld)];
          const auto value = static_cast<std::uint32_t>(best - 2);
          const int code = codeOf(kRarLengths, value);
          t = Token{259 + bestOld};
          t.lengthCode = code;
          t.extra = value - kRarLengths[static_cast<std::size_t>(code)].base;
          t.extraBits = kRarLengths[static_cast<std::size_t>(code)].extraBits;
          for (int k = bestOld; k > 0; --k) {
            dist_[static_cast<std::size_t>(k)] = dist_[static_cast<std::size_t>(k - 1)];
          }
          dist_[0] = distance;
          lastLength_ = static_cast<std::uint32_t>(best);
          take = best;
        } else if (const std::uint32_t near = farLength >= 2 && far <= 256 ? far : pairAt(p, end);
                   near != 0) {
          const int code = shortCodeOf(near - 1);
          t = Token{263 + code};
          t.extra = near - 1 - kRarShortDistances[code].base;
          t.extraBits = kRarShortDistances[code].extraBits;
          push(near, 2);
          take = 2;
        }
      }
      for (std::size_t i = 0; i < take; ++i) index(p + i);
      tokens.push_back(t);
      p += take;
    }
    return tokens;
  }

  // The nearest of the last 256 places where the next two bytes were seen
  // (which the hash of three misses), or 0.
  std::uint32_t pairAt(std::size_t p, std::size_t end) const {
    for (std::uint32_t d = 1; d <= 256; ++d) {
      if (matchAt(p, end, d, 2) == 2) return d;
    }
    return 0;
  }

  // Whether the reader, in the middle of low-distance repeats, would make
  // distance of its code.
  bool fitsLowRepeat(std::uint32_t distance) const {
    if (lowRepeat_ == 0) return true;
    const int code = codeOf(kRarDistances, distance - 1);
    const RarCodeBase& d = kRarDistances[static_cast<std::size_t>(code)];
    return d.extraBits < 4 || ((distance - 1 - d.base) & 15) == lowDist_;
  }

  Token longMatch(std::uint32_t distance, std::uint32_t length, bool plain) {
    const std::uint32_t value = length - 3 - platform::distanceBonus(distance);
    const int code = codeOf(kRarLengths, value);
    Token t{271 + code};
    t.extra = value - kRarLengths[static_cast<std::size_t>(code)].base;
    t.extraBits = kRarLengths[static_cast<std::size_t>(code)].extraBits;
    const int dcode = codeOf(kRarDistances, distance - 1);
    const RarCodeBase& d = kRarDistances[static_cast<std::size_t>(dcode)];
    const std::uint32_t rest = distance - 1 - d.base;
    t.distanceCode = dcode;
    if (d.extraBits >= 4) {
      t.distanceExtra = rest >> 4;
      t.distanceExtraBits = d.extraBits - 4;
      const unsigned low = rest & 15;
      if (lowRepeat_ > 0) {
        --lowRepeat_;  // the reader adds the last low bits by itself
      } else if (plain && low == lowDist_) {
        t.low = 16;
        lowRepeat_ = 15;
      } else {
        t.low = static_cast<int>(low);
        lowDist_ = low;
      }
    } else {
      t.distanceExtra = rest;
      t.distanceExtraBits = d.extraBits;
    }
    push(distance, length);
    return t;
  }

  void push(std::uint32_t distance, std::uint32_t length) {
    for (std::size_t k = 3; k > 0; --k) dist_[k] = dist_[k - 1];
    dist_[0] = distance;
    lastLength_ = length;
  }

  std::vector<PpmdOp> tokenizePpmd(const std::string& bytes,
                                   const std::vector<std::string>& records) {
    std::vector<PpmdOp> ops;
    for (const std::string& r : records) ops.push_back({PpmdOp::kRecord, 0, 0, r});
    std::size_t p = history_.size();
    history_ += bytes;
    const std::size_t end = history_.size();
    while (p < end) {
      std::size_t take = 1;
      PpmdOp op{PpmdOp::kByte, static_cast<std::uint8_t>(history_[p])};
      const std::size_t run = matchAt(p, end, 1, 259);
      std::uint32_t far = 0;
      std::size_t farLength = 0;
      for (std::uint32_t d : candidates(p)) {
        const std::size_t n = matchAt(p, end, d, 287);
        if (d >= 2 && n > farLength) {
          farLength = n;
          far = d;
        }
      }
      if (farLength >= 32) {
        op = {PpmdOp::kMatch, far, static_cast<std::uint32_t>(farLength)};
        take = farLength;
      } else if (run >= 4) {
        op = {PpmdOp::kRun, 1, static_cast<std::uint32_t>(run)};
        take = run;
      }
      for (std::size_t i = 0; i < take; ++i) index(p + i);
      ops.push_back(op);
      p += take;
    }
    return ops;
  }

  void code(RangeEncoder& range, int symbol) {
    SymbolCoder coder{range, symbol};
    if (model_.codeSymbol(coder) != symbol) throw std::logic_error("the model lost a symbol");
  }

  void writePpmd(BitWriter& bits, const Rar29Block& block, const std::vector<PpmdOp>& ops,
                 bool endsEntry) {
    bits.align();
    bits.put(1, 1);
    unsigned flags = 0;
    if (block.fresh) {
      const unsigned order = block.order;
      flags |= 0x20 | (order <= 16 ? order - 1 : 15 + (order - 16) / 3);
    }
    if (block.escape >= 0) flags |= 0x40;
    bits.put(flags, 7);
    if (block.fresh) bits.put(block.megabytes - 1, 8);
    if (block.escape >= 0) {
      escape_ = block.escape;
      bits.put(static_cast<std::uint32_t>(escape_), 8);
    }
    if (block.fresh) {
      if (!model_.allocate(block.megabytes << 20)) throw std::bad_alloc();
      model_.init(block.order);
    }
    RangeEncoder range(bits);
    for (const PpmdOp& op : ops) {
      switch (op.kind) {
        case PpmdOp::kByte:
          code(range, static_cast<int>(op.value));
          if (static_cast<int>(op.value) == escape_) code(range, 1);
          break;
        case PpmdOp::kRun:
          code(range, escape_);
          code(range, 5);
          code(range, static_cast<int>(op.length - 4));
          break;
        case PpmdOp::kMatch: {
          const std::uint32_t d = op.value - 2;
          code(range, escape_);
          code(range, 4);
          for (int shift = 16; shift >= 0; shift -= 8)
            code(range, static_cast<int>((d >> shift) & 0xFF));
          code(range, static_cast<int>(op.length - 32));
          break;
        }
        case PpmdOp::kRecord:
          code(range, escape_);
          code(range, 3);
          for (char c : op.record) code(range, static_cast<std::uint8_t>(c));
          break;
      }
    }
    code(range, escape_);
    code(range, endsEntry ? 2 : 0);  // the entry's end, or a new block's header
    range.flush();
  }

  // The code lengths for the group of blocks that share block b's tables:
  // it and the first blocks of the entries after it that go on with them.
  std::vector<std::uint8_t> tablesFor(const std::vector<std::vector<Rar29Block>>& entries,
                                      const std::vector<std::vector<std::vector<Token>>>& tokens,
                                      std::size_t e, std::size_t b) {
    std::vector<std::uint64_t> main(kMain), distance(kDistance), low(kLow), length(kLength);
    auto count = [&](const std::vector<Token>& list) {
      for (const Token& t : list) {
        ++main[static_cast<std::size_t>(t.symbol)];
        if (t.lengthCode >= 0) ++length[static_cast<std::size_t>(t.lengthCode)];
        if (t.distanceCode >= 0) ++distance[static_cast<std::size_t>(t.distanceCode)];
        if (t.low >= 0) ++low[static_cast<std::size_t>(t.low)];
      }
      ++main[256];  // the block's end
    };
    count(tokens[e][b]);
    if (b + 1 == entries[e].size()) {
      for (std::size_t next = e + 1; next < entries.size(); ++next) {
        if (entries[next].empty() || entries[next][0].ppmd || entries[next][0].fresh) break;
        count(tokens[next][0]);
        if (entries[next].size() > 1) break;  // the next block of that entry has its own
      }
    }
    std::vector<std::uint8_t> table;
    for (auto* f : {&main, &distance, &low, &length}) {
      std::vector<std::uint8_t> l = huffmanLengths(*f);
      table.insert(table.end(), l.begin(), l.end());
    }
    return table;
  }

  void sendTables(BitWriter& bits, const Rar29Block& block,
                  const std::vector<std::uint8_t>& table) {
    bits.align();
    bits.put(0, 1);  // LZ
    bits.put(block.keepTable ? 1 : 0, 1);
    if (!block.keepTable) old_.fill(0);
    const std::vector<LengthCode> codes = tableAsLengthCodes(table, old_.data(),
                                                             {{19, true, 11, 138, 7},
                                                              {18, true, 3, 10, 3},
                                                              {17, false, 11, 138, 7},
                                                              {16, false, 3, 10, 3}});
    std::copy(table.begin(), table.end(), old_.begin());
    const std::vector<std::uint8_t> pre = huffmanLengths(lengthFrequencies(codes, 20));
    // The precode's lengths, runs of zeros and 15 escaped.
    for (std::size_t i = 0; i < pre.size();) {
      std::size_t zeros = 0;
      while (i + zeros < pre.size() && pre[i + zeros] == 0 && zeros < 17) ++zeros;
      if (zeros >= 3) {
        bits.put(15, 4);
        bits.put(static_cast<std::uint32_t>(zeros - 2), 4);
        i += zeros;
        continue;
      }
      bits.put(pre[i], 4);
      if (pre[i] == 15) bits.put(0, 4);
      ++i;
    }
    putLengthCodes(bits, codes, pre);
    lengths_.assign(table.begin(), table.end());
    tableCodes_.clear();
    for (std::size_t t = 0; t < 4; ++t) {
      tableCodes_.push_back(codesFor(std::vector<std::uint8_t>(
          lengths_.begin() + static_cast<std::ptrdiff_t>(kTableStart[t]),
          lengths_.begin() + static_cast<std::ptrdiff_t>(kTableStart[t] + kTableSize[t]))));
    }
  }

  // A symbol of one of the four tables: main, distance, low distance, length.
  void put(BitWriter& bits, std::size_t table, int symbol) {
    const auto s = static_cast<std::size_t>(symbol);
    const std::uint8_t length = lengths_[kTableStart[table] + s];
    if (length == 0) throw std::logic_error("a symbol with no code");
    bits.put(tableCodes_[table][s], length);
  }

  void emit(BitWriter& bits, const Token& t) {
    put(bits, 0, t.symbol);
    if (t.symbol == 257) {
      for (char c : t.record) bits.put(static_cast<std::uint8_t>(c), 8);
      return;
    }
    if (t.lengthCode >= 0) put(bits, 3, t.lengthCode);
    if (t.extraBits > 0) bits.put(t.extra, t.extraBits);
    if (t.distanceCode >= 0) {
      put(bits, 1, t.distanceCode);
      if (t.distanceExtraBits > 0) bits.put(t.distanceExtra, t.distanceExtraBits);
      if (t.low >= 0) put(bits, 2, t.low);
    }
  }

  std::string history_;
  std::vector<std::int32_t> head_, prev_;
  std::array<std::uint32_t, 4> dist_{};
  std::uint32_t lastLength_ = 0;
  unsigned lowDist_ = 0, lowRepeat_ = 0;
  std::array<std::uint8_t, kTable> old_{};
  std::vector<std::uint8_t> lengths_;
  std::vector<std::vector<std::uint32_t>> tableCodes_;
  platform::Ppmd7 model_;
  int escape_ = 2;
  std::vector<Rar29Filter::Kind> programs_;
  std::vector<std::size_t> lastLengths_;
  std::size_t lastProgram_ = 0;
};

}  // namespace

std::string applyRar29Filter(const Rar29Filter& f, const std::string& bytes, std::uint32_t offset) {
  switch (f.kind) {
    case Rar29Filter::kE8: return forwardE8(bytes, offset, false);
    case Rar29Filter::kE8E9: return forwardE8(bytes, offset, true);
    case Rar29Filter::kItanium: return forwardItanium(bytes, offset);
    case Rar29Filter::kDelta: return forwardDelta(bytes, f.parameter);
    case Rar29Filter::kRgb: return forwardRgb(bytes, f.parameter, f.red);
    case Rar29Filter::kAudio: return forwardAudio(bytes, f.parameter);
    case Rar29Filter::kOwn: break;
  }
  return bytes;
}

std::vector<std::string> packRar29(const std::vector<std::vector<Rar29Block>>& entries) {
  return Writer().pack(entries);
}

}  // namespace archive_test
