#include "archive/rar20_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

#include "archive/rar_writer_codes.h"

namespace archive_test {
namespace {

constexpr int kMain = 298, kDistance = 48, kRepeat = 28, kAudio = 257;

struct Base {
  std::uint32_t base;
  unsigned bits;
};

std::vector<Base> lengthCodes() {
  std::vector<Base> table;
  std::uint32_t base = 0;
  for (unsigned i = 0; i < 28; ++i) {
    unsigned bits = i < 8 ? 0 : (i - 4) / 4;
    table.push_back({base, bits});
    base += 1u << bits;
  }
  return table;
}

std::vector<Base> distanceCodes() {
  std::vector<Base> table;
  std::uint32_t base = 0;
  for (unsigned i = 0; i < 48; ++i) {
    unsigned bits = i < 4 ? 0 : i < 34 ? (i - 2) / 2 : 16;
    table.push_back({base, bits});
    base += 1u << bits;
  }
  return table;
}

const std::vector<Base> kLengths = lengthCodes();
const std::vector<Base> kDistances = distanceCodes();
const Base kShort[8] = {{0, 2}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {64, 6}, {128, 6}, {192, 6}};

int codeOf(const std::vector<Base>& table, std::uint32_t value) {
  for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i) {
    if (table[static_cast<std::size_t>(i)].base <= value) return i;
  }
  return 0;
}

unsigned bonus(std::uint32_t distance) {
  return (distance >= 0x2000 ? 1 : 0) + (distance >= 0x40000 ? 1 : 0);
}

struct Token {
  int symbol;
  std::uint32_t extra = 0;
  unsigned extraBits = 0;
  int second = -1;  // a distance or length code in the second table
  std::uint32_t secondExtra = 0;
  unsigned secondExtraBits = 0;
  int table = 0;  // audio: the channel's table
};

struct AudioState {
  std::array<int, 5> k{};
  std::array<int, 4> d{};
  int lastDelta = 0;
  std::array<int, 11> dif{};
  unsigned count = 0;
  int lastChar = 0;
};

class Writer {
 public:
  std::vector<std::string> pack(const std::vector<std::vector<Rar20Block>>& entries,
                                bool tablesAtEnd) {
    std::vector<std::string> out;
    // Each block's symbols are chosen first, as the tables depend on them.
    std::vector<std::vector<std::vector<Token>>> tokens;
    std::vector<std::vector<int>> ends;  // the channel whose table ends an audio block
    for (const auto& blocks : entries) {
      tokens.emplace_back();
      ends.emplace_back();
      for (const Rar20Block& block : blocks) {
        tokens.back().push_back(tokenize(block));
        ends.back().push_back(channel_);
      }
    }
    bool tablesSent = false;
    for (std::size_t e = 0; e < entries.size(); ++e) {
      for (std::size_t b = 0; b < entries[e].size(); ++b) {
        const Rar20Block& block = entries[e][b];
        const bool pending = !(tablesAtEnd && e > 0 && b == 0);
        if (pending) {
          if (tablesSent) emitEnd();
          sendTables(block, tokens[e][b]);
          tablesSent = true;
        }
        endTable_ = ends[e][b];
        for (const Token& t : tokens[e][b]) emit(t);
      }
      if (tablesAtEnd && e + 1 < entries.size()) {
        emitEnd();
        sendTables(entries[e + 1][0], tokens[e + 1][0]);
        endTable_ = ends[e + 1][0];
      }
      out.push_back(bits_.take());
    }
    return out;
  }

 private:
  std::vector<Token> tokenize(const Rar20Block& block) {
    std::vector<Token> tokens;
    if (block.audio) {
      if (channel_ >= block.channels) channel_ = 0;
      for (char c : block.bytes) {
        tokens.push_back({audioDelta(static_cast<std::uint8_t>(c)), 0, 0, -1, 0, 0, channel_});
        history_ += c;
        if (++channel_ == block.channels) channel_ = 0;
      }
      return tokens;
    }
    std::size_t p = history_.size();
    history_ += block.bytes;
    const std::size_t end = history_.size();
    while (p < end) {
      std::size_t take = 1;
      Token t{static_cast<std::uint8_t>(history_[p])};
      auto matchAt = [&](std::uint32_t distance) -> std::size_t {
        if (distance == 0 || distance > p) return 0;
        std::size_t n = 0;
        while (p + n < end && n < 250 && history_[p + n] == history_[p + n - distance]) ++n;
        return n;
      };
      // The last match again.
      if (lastLength_ >= 2 && matchAt(lastDistance_) >= lastLength_) {
        t = {256};
        take = lastLength_;
        remember(lastDistance_, lastLength_);
      } else {
        std::size_t best = 1;
        for (unsigned i = 0; i < 4; ++i) {
          std::uint32_t distance = oldDist_[(ptr_ - 1 - i) & 3];
          std::size_t n = matchAt(distance);
          unsigned adjust = distance >= 0x101 ? 1 + bonus(distance) : 0;
          if (n >= 2 + adjust && n > best) {
            best = n;
            std::uint32_t value = static_cast<std::uint32_t>(n - 2 - adjust);
            int code = codeOf(kLengths, value);
            t = {static_cast<int>(257 + i), 0, 0, code, value - kLengths[code].base,
                 kLengths[code].bits};
            take = n;
          }
        }
        std::uint32_t far = 0;
        std::size_t farLength = 0;
        for (std::uint32_t distance : candidates(p)) {
          std::size_t n = matchAt(distance);
          if (n > farLength) {
            farLength = n;
            far = distance;
          }
        }
        if (farLength >= 3 + bonus(far) && farLength > best + 1) {
          best = farLength;
          std::uint32_t value = static_cast<std::uint32_t>(farLength - 3 - bonus(far));
          int code = codeOf(kLengths, value);
          int dcode = codeOf(kDistances, far - 1);
          t = {270 + code, value - kLengths[code].base,      kLengths[code].bits,
               dcode,      far - 1 - kDistances[dcode].base, kDistances[dcode].bits};
          take = farLength;
        } else if (best == 1 && farLength >= 2 && far <= 256) {
          int code = codeOf(std::vector<Base>(kShort, kShort + 8), far - 1);
          t = {261 + code, far - 1 - kShort[code].base, kShort[code].bits};
          take = 2;
          best = 2;
          remember(far, 2);
        }
        if (t.symbol >= 257 && t.symbol < 261) {
          std::uint32_t distance = oldDist_[(ptr_ - 1 - (t.symbol - 257)) & 3];
          remember(distance, static_cast<std::uint32_t>(take));
        } else if (t.symbol >= 270) {
          remember(far, static_cast<std::uint32_t>(take));
        }
      }
      for (std::size_t i = 0; i < take; ++i) index(p + i);
      tokens.push_back(t);
      p += take;
    }
    return tokens;
  }

  std::vector<std::uint32_t> candidates(std::size_t p) {
    std::vector<std::uint32_t> out;
    if (p + 3 > history_.size()) return out;
    auto found = positions_.find(history_.substr(p, 3));
    if (found == positions_.end()) return out;
    const std::vector<std::size_t>& list = found->second;
    for (std::size_t i = list.size(); i > 0 && out.size() < 64; --i) {
      std::size_t distance = p - list[i - 1];
      if (distance < (std::size_t{1} << 20)) out.push_back(static_cast<std::uint32_t>(distance));
    }
    return out;
  }
  void index(std::size_t p) {
    if (p + 3 <= history_.size()) positions_[history_.substr(p, 3)].push_back(p);
  }
  void remember(std::uint32_t distance, std::uint32_t length) {
    oldDist_[ptr_++ & 3] = distance;
    lastDistance_ = distance;
    lastLength_ = length;
  }

  int audioDelta(std::uint8_t byte) {
    AudioState& v = audio_[static_cast<std::size_t>(channel_)];
    ++v.count;
    v.d[3] = v.d[2];
    v.d[2] = v.d[1];
    v.d[1] = v.lastDelta - v.d[0];
    v.d[0] = v.lastDelta;
    int predicted = 8 * v.lastChar + v.k[0] * v.d[0] + v.k[1] * v.d[1] + v.k[2] * v.d[2] +
                    v.k[3] * v.d[3] + v.k[4] * channelDelta_;
    predicted = (predicted >> 3) & 0xFF;
    const int delta = (predicted - byte) & 0xFF;
    const int value = predicted - delta;
    const int d = static_cast<std::int8_t>(delta) * 8;
    const int tries[11] = {d,          d - v.d[0],        d + v.d[0],       d - v.d[1],
                           d + v.d[1], d - v.d[2],        d + v.d[2],       d - v.d[3],
                           d + v.d[3], d - channelDelta_, d + channelDelta_};
    for (int i = 0; i < 11; ++i) v.dif[i] += std::abs(tries[i]);
    v.lastDelta = static_cast<std::int8_t>(value - v.lastChar);
    channelDelta_ = v.lastDelta;
    v.lastChar = value;
    if ((v.count & 0x1F) == 0) {
      int best = 0, least = v.dif[0];
      v.dif[0] = 0;
      for (int i = 1; i < 11; ++i) {
        if (v.dif[i] < least) {
          least = v.dif[i];
          best = i;
        }
        v.dif[i] = 0;
      }
      if (best > 0) {
        int& w = v.k[(best - 1) / 2];
        if ((best - 1) % 2 == 0) {
          if (w >= -16) --w;
        } else if (w < 16) {
          ++w;
        }
      }
    }
    return delta;
  }

  void sendTables(const Rar20Block& block, const std::vector<Token>& tokens) {
    audioBlock_ = block.audio;
    const int tables = block.audio ? block.channels : 3;
    const int sizes[3] = {kMain, kDistance, kRepeat};
    std::vector<std::vector<std::uint64_t>> freq;
    for (int t = 0; t < tables; ++t)
      freq.emplace_back(static_cast<std::size_t>(block.audio ? kAudio : sizes[t]), 0);
    for (const Token& t : tokens) {
      ++freq[static_cast<std::size_t>(t.table)][static_cast<std::size_t>(t.symbol)];
      if (t.second >= 0) ++freq[t.symbol >= 270 ? 1 : 2][static_cast<std::size_t>(t.second)];
    }
    // Room for the block's end, whichever table it falls in.
    if (block.audio) {
      for (auto& f : freq) ++f[256];
    } else {
      ++freq[0][269];
    }
    std::vector<std::uint8_t> table;
    lengths_.clear();
    for (auto& f : freq) {
      lengths_.push_back(huffmanLengths(f));
      table.insert(table.end(), lengths_.back().begin(), lengths_.back().end());
    }
    codes_.clear();
    for (auto& l : lengths_) codes_.push_back(codesFor(l));

    bits_.put((block.audio ? 2u : 0u) | (block.keepTable ? 1u : 0u), 2);
    if (!block.keepTable) old_.fill(0);
    if (block.audio) bits_.put(static_cast<std::uint32_t>(block.channels - 1), 2);
    // The table as codes of the length alphabet: changes, runs of zeros and
    // repeats.
    const std::vector<LengthCode> codes = tableAsLengthCodes(
        table, old_.data(), {{18, true, 11, 138, 7}, {17, true, 3, 10, 3}, {16, false, 3, 6, 2}});
    std::copy(table.begin(), table.end(), old_.begin());
    std::vector<std::uint8_t> lengthLengths = huffmanLengths(lengthFrequencies(codes, 19));
    for (std::uint8_t l : lengthLengths) bits_.put(l, 4);
    putLengthCodes(bits_, codes, lengthLengths);
  }

  void put(int table, int symbol) {
    bits_.put(codes_[static_cast<std::size_t>(table)][static_cast<std::size_t>(symbol)],
              lengths_[static_cast<std::size_t>(table)][static_cast<std::size_t>(symbol)]);
  }
  void emit(const Token& t) {
    put(t.table, t.symbol);
    if (t.extraBits > 0) bits_.put(t.extra, t.extraBits);
    if (t.second >= 0) {
      put(t.symbol >= 270 ? 1 : 2, t.second);
      if (t.secondExtraBits > 0) bits_.put(t.secondExtra, t.secondExtraBits);
    }
  }
  void emitEnd() {
    if (audioBlock_) {
      put(endTable_, 256);
    } else {
      put(0, 269);
    }
  }

  BitWriter bits_;
  std::string history_;
  std::map<std::string, std::vector<std::size_t>> positions_;
  std::array<std::uint32_t, 4> oldDist_{};
  unsigned ptr_ = 0;
  std::uint32_t lastDistance_ = 0, lastLength_ = 0;
  std::array<AudioState, 4> audio_{};
  int channel_ = 0, channelDelta_ = 0, endTable_ = 0;
  bool audioBlock_ = false;
  std::array<std::uint8_t, 257 * 4> old_{};
  std::vector<std::vector<std::uint8_t>> lengths_;
  std::vector<std::vector<std::uint32_t>> codes_;
};

}  // namespace

std::vector<std::string> packRar20(const std::vector<std::vector<Rar20Block>>& entries,
                                   bool tablesAtEnd) {
  return Writer().pack(entries, tablesAtEnd);
}

}  // namespace archive_test
