// RAR 2.9's method (RAR 2.9 to 4): a stream of blocks over a 4 MB window,
// each either LZ77 with four Huffman tables sent as changes to the last ones,
// or PPMd variant H with an escape byte that leads to matches, filters, new
// blocks and the end of the entry. Filters (rar_filters.h) are queued for
// stretches of the window and run as the window is handed out; the window
// keeps the unfiltered bytes, which later matches copy.
//
// Each entry's data ends with an end marker that also says whether the next
// entry of a solid stream starts with a block header; an entry is read up to
// that marker (a little past its last byte) so the next one knows.
#include <algorithm>
#include <limits>

#include "platform/archive/rar_lz_codes.h"
#include "platform/archive/rar_unpack.h"

namespace platform {
namespace {

constexpr std::size_t kMainSymbols = 299;  // 256 literals, 15 codes, 28 lengths
constexpr std::size_t kDistanceSymbols = 60;
constexpr std::size_t kLowDistanceSymbols = 17;  // 16 low nibbles and a repeat
constexpr std::size_t kLengthSymbols = 28;
constexpr std::size_t kPrecodeSymbols = 20;

constexpr std::uint32_t kMaxPpmdMegabytes = 256;
constexpr std::size_t kMaxPrograms = 1024;
constexpr std::size_t kMaxBlocks = 8192;
constexpr std::uint32_t kMaxProgramSize = 0x10000;
constexpr std::uint32_t kMaxGlobalData = 0x2000 - 0x40;
constexpr std::uint32_t kGlobalAddress = 0x3C000;
// How far past an entry's last byte its data may go on before its end
// marker: RAR puts the marker right after it.
constexpr std::uint64_t kTailLimit = 64 * 1024;

// A filter record's bits, highest first; reading past its end gives zeros
// and marks it spent.
class RecordBits {
 public:
  explicit RecordBits(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::uint32_t read(unsigned n) {
    std::uint32_t value = 0;
    for (unsigned i = 0; i < n; ++i) {
      const std::size_t byte = pos_ >> 3;
      unsigned bit = 0;
      if (byte < bytes_.size()) {
        bit = (bytes_[byte] >> (7 - (pos_ & 7))) & 1;
      } else {
        spent_ = true;
      }
      value = value << 1 | bit;
      ++pos_;
    }
    return value;
  }
  // RAR's numbers of 4, 8, 16 or 32 bits.
  std::uint32_t number() {
    switch (read(2)) {
      case 0: return read(4);
      case 1: {
        const std::uint32_t v = read(8);
        return v >= 16 ? v : 0xFFFFFF00u | v << 4 | read(4);
      }
      case 2: return read(16);
      default: return read(32);
    }
  }
  bool spent() const { return spent_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_ = 0;
  bool spent_ = false;
};

}  // namespace

void RarRangeDecoder::init(RarBits& bits) {
  bits_ = &bits;
  low_ = 0;
  range_ = 0xFFFFFFFF;
  code_ = 0;
  failed_ = false;
  for (int i = 0; i < 4; ++i) code_ = code_ << 8 | bits.read(8);
}

std::uint32_t RarRangeDecoder::threshold(std::uint32_t total) {
  if (failed_ || total == 0 || (range_ /= total) == 0) {
    failed_ = true;
    return std::numeric_limits<std::uint32_t>::max();
  }
  return (code_ - low_) / range_;
}

void RarRangeDecoder::decode(std::uint32_t start, std::uint32_t size) {
  low_ += start * range_;
  range_ *= size;
  while (true) {
    if ((low_ ^ (low_ + range_)) >= kTop) {
      if (range_ >= kBottom) return;
      range_ = (0u - low_) & (kBottom - 1);
    }
    if (range_ == 0) {
      failed_ = true;
      return;
    }
    code_ = code_ << 8 | bits_->read(8);
    range_ <<= 8;
    low_ <<= 8;
  }
}

int RarRangeDecoder::chooseBit(const PpmdState&, std::uint32_t size0) {
  const std::uint32_t count = threshold(Ppmd7::kBinScale);
  if (failed_ || size0 == 0 || size0 >= Ppmd7::kBinScale) return -1;
  if (count < size0) {
    decode(0, size0);
    return failed_ ? -1 : 0;
  }
  decode(size0, Ppmd7::kBinScale - size0);
  return failed_ ? -1 : 1;
}

void RarUnpacker::reset29() {
  State29& s = s29_;
  s.lengths.fill(0);
  s.tablesRead = false;
  s.ppmd = false;
  s.dist.fill(0);
  s.lastLength = 0;
  s.lowDist = s.lowRepeat = 0;
  s.model.forget();
  s.escape = 2;
  s.programs.clear();
  s.lastProgram = 0;
  s.blocks.clear();
  s.filtered.clear();
  s.filteredAt = 0;
}

bool RarUnpacker::refuse29(const std::string& why) {
  unsupported_ = why;
  return false;
}

bool RarUnpacker::readBlockHeader29(RarBits& bits) {
  bits.align();
  return bits.read(1) != 0 ? startPpmd29(bits) : readTables29(bits);
}

bool RarUnpacker::readTables29(RarBits& bits) {
  State29& s = s29_;
  s.ppmd = false;
  s.lowDist = s.lowRepeat = 0;
  if (bits.read(1) == 0) s.lengths.fill(0);  // the new lengths are not sent as changes

  // The lengths of the length code; 15 followed by a count of 1 or more is
  // a run of zeros.
  std::uint8_t precodeLengths[kPrecodeSymbols];
  for (std::size_t i = 0; i < kPrecodeSymbols;) {
    const auto length = static_cast<std::uint8_t>(bits.read(4));
    if (length != 15) {
      precodeLengths[i++] = length;
      continue;
    }
    const unsigned zeros = bits.read(4);
    if (zeros == 0) {
      precodeLengths[i++] = 15;
    } else {
      for (unsigned n = zeros + 2; n > 0 && i < kPrecodeSymbols; --n) precodeLengths[i++] = 0;
    }
  }
  RarHuffman precode;
  precode.build(precodeLengths, kPrecodeSymbols);

  for (std::size_t i = 0; i < s.lengths.size();) {
    if (bits.overrun()) return false;
    const int symbol = precode.decode(bits);
    if (symbol < 0) return false;
    if (symbol < 16) {
      s.lengths[i] = static_cast<std::uint8_t>((s.lengths[i] + symbol) & 0xF);
      ++i;
    } else if (symbol < 18) {  // the length before, again
      if (i == 0) return false;
      for (unsigned n = symbol == 16 ? bits.read(3) + 3 : bits.read(7) + 11;
           n > 0 && i < s.lengths.size(); --n, ++i) {
        s.lengths[i] = s.lengths[i - 1];
      }
    } else {  // no code
      for (unsigned n = symbol == 18 ? bits.read(3) + 3 : bits.read(7) + 11;
           n > 0 && i < s.lengths.size(); --n) {
        s.lengths[i++] = 0;
      }
    }
  }
  const std::uint8_t* at = s.lengths.data();
  s.main.build(at, kMainSymbols);
  s.distance.build(at + kMainSymbols, kDistanceSymbols);
  s.lowDistance.build(at + kMainSymbols + kDistanceSymbols, kLowDistanceSymbols);
  s.length.build(at + kMainSymbols + kDistanceSymbols + kLowDistanceSymbols, kLengthSymbols);
  s.tablesRead = true;
  return !bits.overrun();
}

bool RarUnpacker::startPpmd29(RarBits& bits) {
  State29& s = s29_;
  const unsigned flags = bits.read(7);
  std::uint32_t megabytes = 0;
  if (flags & 0x20) megabytes = bits.read(8) + 1;
  if (flags & 0x40) s.escape = static_cast<int>(bits.read(8));
  s.range.init(bits);
  if (flags & 0x20) {
    unsigned order = (flags & 0x1F) + 1;
    if (order > 16) order = 16 + (order - 16) * 3;
    if (order == 1) return false;
    if (megabytes > kMaxPpmdMegabytes) {
      return refuse29("its PPMd model asks for " + std::to_string(megabytes) +
                      " MB, more than the viewer allows");
    }
    if (!s.model.allocate(megabytes << 20)) {
      return refuse29("its PPMd model needs " + std::to_string(megabytes) +
                      " MB of memory, which cannot be had");
    }
    s.model.init(order);
  } else if (!s.model.ready()) {
    return false;  // a block that goes on with a model no block began
  }
  s.ppmd = true;
  s.tablesRead = true;
  return !bits.overrun();
}

int RarUnpacker::ppmdByte29() { return s29_.model.codeSymbol(s29_.range); }

void RarUnpacker::copy29(std::uint32_t distance, std::uint32_t length) {
  if (distance == 0 || distance > made_total_) {
    // Before the first byte of a stream there is nothing: zeros.
    for (; length > 0; --length) put29(0);
    return;
  }
  for (; length > 0; --length) {
    window_[made_total_ & windowMask_] = window_[(made_total_ - distance) & windowMask_];
    ++made_total_;
  }
}

bool RarUnpacker::stepLz29(RarBits& bits) {
  State29& s = s29_;
  const int symbol = s.main.decode(bits);
  if (symbol < 0) return false;
  if (symbol < 256) {
    put29(static_cast<std::uint8_t>(symbol));
    return true;
  }
  if (symbol == 256) {
    if (bits.read(1) != 0) return readBlockHeader29(bits);
    // The entry ends here; the next bit says whether the next one of a
    // solid stream begins with a block header.
    s.tablesRead = bits.read(1) == 0;
    s.endOfEntry = true;
    return true;
  }
  if (symbol == 257) return readFilter29(bits, false);
  if (symbol == 258) {
    if (s.lastLength != 0) copy29(s.dist[0], s.lastLength);
    return true;
  }
  std::uint32_t distance = 0;
  std::uint32_t length = 0;
  if (symbol < 263) {  // an old distance, moved to the front
    const auto j = static_cast<std::size_t>(symbol - 259);
    distance = s.dist[j];
    for (std::size_t k = j; k > 0; --k) s.dist[k] = s.dist[k - 1];
    s.dist[0] = distance;
    const int code = s.length.decode(bits);
    if (code < 0) return false;
    const RarCodeBase& l = kRarLengths[static_cast<std::size_t>(code)];
    length = withExtra(bits, l) + 2;
  } else {
    if (symbol < 271) {
      const RarCodeBase& d = kRarShortDistances[symbol - 263];
      distance = withExtra(bits, d) + 1;
      length = 2;
    } else {
      const RarCodeBase& l = kRarLengths[static_cast<std::size_t>(symbol - 271)];
      length = withExtra(bits, l) + 3;
      const int code = s.distance.decode(bits);
      if (code < 0) return false;
      const RarCodeBase& d = kRarDistances[static_cast<std::size_t>(code)];
      distance = d.base + 1;
      if (d.extraBits >= 4) {
        // The low four bits have a code of their own, which can say "as
        // the last ones" for the next 16 distances.
        if (d.extraBits > 4) distance += bits.read(d.extraBits - 4) << 4;
        if (s.lowRepeat > 0) {
          --s.lowRepeat;
          distance += s.lowDist;
        } else {
          const int low = s.lowDistance.decode(bits);
          if (low < 0) return false;
          if (low == 16) {
            s.lowRepeat = 15;
            distance += s.lowDist;
          } else {
            distance += static_cast<std::uint32_t>(low);
            s.lowDist = static_cast<unsigned>(low);
          }
        }
      } else if (d.extraBits > 0) {
        distance += bits.read(d.extraBits);
      }
      length += distanceBonus(distance);
    }
    for (std::size_t k = 3; k > 0; --k) s.dist[k] = s.dist[k - 1];
    s.dist[0] = distance;
  }
  s.lastLength = length;
  copy29(distance, length);
  return true;
}

bool RarUnpacker::stepPpmd29(RarBits& bits) {
  State29& s = s29_;
  s.range.rebind(bits);
  const int c = ppmdByte29();
  if (c < 0) return false;
  if (c != s.escape) {
    put29(static_cast<std::uint8_t>(c));
    return true;
  }
  const int code = ppmdByte29();
  switch (code) {
    case 0: return readBlockHeader29(bits);
    case 2:
      s.tablesRead = false;
      s.endOfEntry = true;
      return true;
    case 3: return readFilter29(bits, true);
    case 4: {
      std::uint32_t distance = 0;
      for (int i = 0; i < 3; ++i) {
        const int b = ppmdByte29();
        if (b < 0) return false;
        distance = distance << 8 | static_cast<std::uint32_t>(b);
      }
      const int length = ppmdByte29();
      if (length < 0) return false;
      copy29(distance + 2, static_cast<std::uint32_t>(length) + 32);
      return true;
    }
    case 5: {
      const int length = ppmdByte29();
      if (length < 0) return false;
      copy29(1, static_cast<std::uint32_t>(length) + 4);
      return true;
    }
    default:
      if (code < 0) return false;
      put29(static_cast<std::uint8_t>(s.escape));  // the escape byte itself
      return true;
  }
}

bool RarUnpacker::step29(RarBits& bits) { return s29_.ppmd ? stepPpmd29(bits) : stepLz29(bits); }

bool RarUnpacker::readFilter29(RarBits& bits, bool fromPpmd) {
  auto next = [&]() -> int { return fromPpmd ? ppmdByte29() : static_cast<int>(bits.read(8)); };
  const int flags = next();
  if (flags < 0) return false;
  unsigned length = (static_cast<unsigned>(flags) & 7) + 1;
  if (length == 7) {
    const int more = next();
    if (more < 0) return false;
    length = static_cast<unsigned>(more) + 7;
  } else if (length == 8) {
    const int high = next();
    const int low = next();
    if (high < 0 || low < 0) return false;
    length = static_cast<unsigned>(high) << 8 | static_cast<unsigned>(low);
  }
  std::vector<std::uint8_t> record(length);
  for (std::uint8_t& b : record) {
    const int v = next();
    if (v < 0) return false;
    b = static_cast<std::uint8_t>(v);
  }
  return addFilter29(record, static_cast<unsigned>(flags));
}

bool RarUnpacker::addFilter29(const std::vector<std::uint8_t>& record, unsigned flags) {
  State29& s = s29_;
  RecordBits r(record);
  std::size_t number = s.lastProgram;
  if (flags & 0x80) {
    number = r.number();
    if (number == 0) {
      s.programs.clear();  // the filters already waiting keep theirs
    } else {
      --number;
    }
    if (number > s.programs.size() || number >= kMaxPrograms) return false;
    s.lastProgram = number;
  }
  const bool isNew = number == s.programs.size();
  if (number > s.programs.size()) return false;

  Rar3Block block{};
  block.start = made_total_ + r.number() + ((flags & 0x40) ? 258 : 0);
  block.length = (flags & 0x20) ? r.number() : isNew ? 0 : s.programs[number].lastLength;
  block.registers.fill(0);
  block.registers[3] = kGlobalAddress;
  block.registers[4] = block.length;
  block.registers[5] = isNew ? 0 : s.programs[number].uses;
  if (flags & 0x10) {
    const std::uint32_t mask = r.read(7);
    for (unsigned i = 0; i < 7; ++i) {
      if (mask & (1u << i)) block.registers[i] = r.number();
    }
  }
  if (isNew) {
    const std::uint32_t size = r.number();
    if (size == 0 || size > kMaxProgramSize) return false;
    std::vector<std::uint8_t> code(size);
    std::uint8_t check = 0;
    for (std::uint8_t& b : code) b = static_cast<std::uint8_t>(r.read(8));
    for (std::size_t i = 1; i < code.size(); ++i) check ^= code[i];
    if (r.spent() || check != code[0]) return false;
    s.programs.push_back({standardRar3Filter(code.data(), code.size())});
  }
  Rar3Program& program = s.programs[number];
  program.lastLength = block.length;
  ++program.uses;
  if (flags & 0x08) {  // data for the program's own use, which the standard ones make none of
    const std::uint32_t size = r.number();
    if (size > kMaxGlobalData) return false;
    for (std::uint32_t i = 0; i < size; ++i) r.read(8);
  }
  if (r.spent()) return false;
  block.filter = program.filter;
  if (block.filter == Rar3Filter::kOther) {
    return refuse29("it uses a filter program of its own, which the viewer does not run");
  }
  // The standard programs take the block's length from R4, which the
  // packer never sets apart from it.
  if (block.length > rar3FilterLimit(block.filter) || block.registers[4] != block.length) {
    return false;
  }
  if (!s.blocks.empty() && block.start < s.blocks.back().start) return false;
  if (s.blocks.size() >= kMaxBlocks) return false;
  s.blocks.push_back(block);
  return true;
}

// Runs the first waiting filter, whose stretch the window now holds whole,
// and any that follow it on exactly its output.
bool RarUnpacker::runFilters29() {
  State29& s = s29_;
  const Rar3Block first = s.blocks.front();
  s.blocks.pop_front();
  std::vector<std::uint8_t>& data = s.filtered;
  data.resize(first.length);
  for (std::uint32_t i = 0; i < first.length; ++i)
    data[i] = window_[(first.start + i) & windowMask_];
  const auto offset = static_cast<std::uint32_t>(first.start - entryStart_);
  if (!runRar3Filter(first.filter, first.registers, data, offset)) return false;
  while (!s.blocks.empty() && s.blocks.front().start == first.start &&
         s.blocks.front().length == data.size()) {
    const Rar3Block next = s.blocks.front();
    s.blocks.pop_front();
    if (!runRar3Filter(next.filter, next.registers, data, offset)) return false;
  }
  if (!s.blocks.empty() && s.blocks.front().start < first.start + first.length) return false;
  s.filteredAt = 0;
  flushed_ = first.start + first.length;
  return true;
}

void RarUnpacker::emitWindow29(std::uint64_t length, const Emit& emit) {
  while (length > 0) {
    const std::size_t at = static_cast<std::size_t>(flushed_ & windowMask_);
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, window_.size() - at));
    emit(&window_[at], piece);
    flushed_ += piece;
    made_ += piece;
    length -= piece;
  }
}

// An entry begins with a block header unless the one before it ended with
// its tables kept.
bool RarUnpacker::startEntry29(RarBits& bits) {
  State29& s = s29_;
  s.range.rebind(bits);
  if (s.started) return true;
  s.started = true;
  return s.tablesRead || bits.bitsLeft() == 0 || readBlockHeader29(bits);
}

// Reads what the entry's data holds past its last byte, up to its end
// marker, for the entry after it. What goes wrong here is the next entry's
// to find: this one is whole.
void RarUnpacker::finishEntry29(RarBits& bits) {
  State29& s = s29_;
  if (s.finished) return;
  s.finished = true;
  const std::string saved = unsupported_;
  const std::uint64_t limit = made_total_ + kTailLimit;
  if (startEntry29(bits)) {
    while (!s.endOfEntry && bits.bitsLeft() > 0 && made_total_ < limit) {
      if (!step29(bits) || bits.overrun()) break;
    }
  }
  unsupported_ = saved;
}

DecodeResult RarUnpacker::run29(RarBits& bits, std::uint64_t upTo, const Emit& emit) {
  State29& s = s29_;
  if (size_ == 0) {
    finishEntry29(bits);
    return DecodeResult::kOk;
  }
  if (!startEntry29(bits)) {
    return unsupported_.empty() ? DecodeResult::kCorrupt : DecodeResult::kUnsupported;
  }
  while (made_ < upTo) {
    if (s.filteredAt < s.filtered.size()) {
      const auto piece = static_cast<std::size_t>(
          std::min<std::uint64_t>(s.filtered.size() - s.filteredAt, upTo - made_));
      emit(&s.filtered[s.filteredAt], piece);
      s.filteredAt += piece;
      made_ += piece;
      continue;
    }
    const bool haveBlock = !s.blocks.empty();
    const bool blockReady =
        haveBlock && made_total_ >= s.blocks.front().start + s.blocks.front().length;
    const std::uint64_t limit =
        haveBlock ? std::min(made_total_, s.blocks.front().start) : made_total_;
    if (limit > flushed_) {
      const std::uint64_t ready = limit - flushed_;
      if (blockReady || s.endOfEntry || ready >= std::min<std::uint64_t>(kFlushAt, upTo - made_)) {
        emitWindow29(std::min(ready, upTo - made_), emit);
        continue;
      }
    } else if (blockReady) {
      if (!runFilters29()) return DecodeResult::kCorrupt;
      continue;
    }
    // The data said the entry ends before its size.
    if (s.endOfEntry) return DecodeResult::kCorrupt;
    if (!step29(bits)) {
      return unsupported_.empty() ? DecodeResult::kCorrupt : DecodeResult::kUnsupported;
    }
    if (bits.overrun()) return DecodeResult::kTruncated;
  }
  if (made_ == size_) finishEntry29(bits);
  return DecodeResult::kOk;
}

}  // namespace platform
