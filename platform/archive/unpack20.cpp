// RAR 2.0's method: LZ77 over a window of up to 1 MB, its symbols in
// Huffman codes sent as tables that each block changes by differences, or,
// for sound and pictures, blocks of bytes predicted per channel from the
// ones before them by a small adaptive filter.
#include "platform/archive/rar_lz_codes.h"
#include "platform/archive/rar_unpack.h"

namespace platform {
namespace {

constexpr std::size_t kMainSymbols = 298;  // 256 literals, 13 codes, 28 lengths
constexpr std::size_t kDistanceSymbols = 48;
constexpr std::size_t kRepeatSymbols = 28;
constexpr std::size_t kAudioSymbols = 257;  // 256 differences, and a new table
constexpr std::size_t kLengthSymbols = 19;

}  // namespace

void RarUnpacker::reset20() {
  State20& s = s20_;
  s.tablesRead = false;
  s.audioBlock = false;
  s.channels = 1;
  s.channel = 0;
  s.channelDelta = 0;
  s.audioVars.fill({});
  s.oldTable.fill(0);
  s.oldDist.fill(0);
  s.oldDistPtr = 0;
  s.lastDist = s.lastLength = 0;
}

bool RarUnpacker::readTables20(RarBits& bits) {
  State20& s = s20_;
  const unsigned head = bits.read(2);
  s.audioBlock = (head & 2) != 0;
  if ((head & 1) == 0) s.oldTable.fill(0);  // the new table is not sent as a change
  std::size_t count = kMainSymbols + kDistanceSymbols + kRepeatSymbols;
  if (s.audioBlock) {
    s.channels = static_cast<int>(bits.read(2)) + 1;
    if (s.channel >= s.channels) s.channel = 0;
    count = kAudioSymbols * static_cast<std::size_t>(s.channels);
  }
  std::uint8_t lengthBits[kLengthSymbols];
  for (std::uint8_t& b : lengthBits) b = static_cast<std::uint8_t>(bits.read(4));
  RarHuffman lengths;
  lengths.build(lengthBits, kLengthSymbols);

  std::array<std::uint8_t, kAudioSymbols * 4> table{};
  for (std::size_t i = 0; i < count;) {
    if (bits.overrun()) return false;
    const int symbol = lengths.decode(bits);
    if (symbol < 0) return false;
    if (symbol < 16) {
      table[i] = static_cast<std::uint8_t>((symbol + s.oldTable[i]) & 0xF);
      ++i;
    } else if (symbol == 16) {  // the length before, 3 to 6 times
      if (i == 0) return false;
      for (unsigned n = bits.read(2) + 3; n > 0 && i < count; --n, ++i) table[i] = table[i - 1];
    } else {  // no code, 3 to 10 or 11 to 138 times
      unsigned n = symbol == 17 ? bits.read(3) + 3 : bits.read(7) + 11;
      for (; n > 0 && i < count; --n) table[i++] = 0;
    }
  }
  if (s.audioBlock) {
    for (int c = 0; c < s.channels; ++c) {
      s.audio[c].build(&table[kAudioSymbols * c], kAudioSymbols);
    }
  } else {
    s.main.build(&table[0], kMainSymbols);
    s.distance.build(&table[kMainSymbols], kDistanceSymbols);
    s.repeat.build(&table[kMainSymbols + kDistanceSymbols], kRepeatSymbols);
  }
  std::copy(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(count), s.oldTable.begin());
  s.tablesRead = true;
  return true;
}

void RarUnpacker::remember20(std::uint32_t distance, std::uint32_t length) {
  State20& s = s20_;
  s.oldDist[s.oldDistPtr++ & 3] = distance;
  s.lastDist = distance;
  s.lastLength = length;
  copy(distance, length);
}

std::uint8_t RarUnpacker::decodeAudio20(int delta) {
  State20& s = s20_;
  Audio20& v = s.audioVars[static_cast<std::size_t>(s.channel)];
  ++v.byteCount;
  v.d[3] = v.d[2];
  v.d[2] = v.d[1];
  v.d[1] = v.lastDelta - v.d[0];
  v.d[0] = v.lastDelta;
  int predicted = 8 * v.lastChar + v.k[0] * v.d[0] + v.k[1] * v.d[1] + v.k[2] * v.d[2] +
                  v.k[3] * v.d[3] + v.k[4] * s.channelDelta;
  predicted = (predicted >> 3) & 0xFF;
  const int value = predicted - delta;
  // The statistics weigh the difference as the signed byte it stands for.
  const int d = static_cast<int>(static_cast<std::int8_t>(delta)) * 8;
  const int candidates[11] = {d,          d - v.d[0],         d + v.d[0],        d - v.d[1],
                              d + v.d[1], d - v.d[2],         d + v.d[2],        d - v.d[3],
                              d + v.d[3], d - s.channelDelta, d + s.channelDelta};
  for (std::size_t i = 0; i < 11; ++i)
    v.dif[i] += candidates[i] < 0 ? -candidates[i] : candidates[i];
  v.lastDelta = static_cast<std::int8_t>(value - v.lastChar);
  s.channelDelta = v.lastDelta;
  v.lastChar = value;

  if ((v.byteCount & 0x1F) == 0) {
    // Every 32 bytes, nudge the weight whose change would have predicted best.
    std::size_t best = 0;
    int least = v.dif[0];
    v.dif[0] = 0;
    for (std::size_t i = 1; i < v.dif.size(); ++i) {
      if (v.dif[i] < least) {
        least = v.dif[i];
        best = i;
      }
      v.dif[i] = 0;
    }
    if (best > 0) {
      int& weight = v.k[(best - 1) / 2];
      if ((best - 1) % 2 == 0) {
        if (weight >= -16) --weight;
      } else if (weight < 16) {
        ++weight;
      }
    }
  }
  return static_cast<std::uint8_t>(value);
}

bool RarUnpacker::step20(RarBits& bits) {
  State20& s = s20_;
  if (s.audioBlock) {
    const int symbol = s.audio[static_cast<std::size_t>(s.channel)].decode(bits);
    if (symbol < 0) return false;
    if (symbol == 256) return readTables20(bits);
    put(decodeAudio20(symbol));
    if (++s.channel == s.channels) s.channel = 0;
    return true;
  }
  const int symbol = s.main.decode(bits);
  if (symbol < 0) return false;
  if (symbol < 256) {
    put(static_cast<std::uint8_t>(symbol));
  } else if (symbol > 269) {
    std::uint32_t length = withExtra(bits, kRarLengths[static_cast<std::size_t>(symbol - 270)]) + 3;
    const int code = s.distance.decode(bits);
    if (code < 0) return false;
    const std::uint32_t distance =
        withExtra(bits, kRarDistances[static_cast<std::size_t>(code)]) + 1;
    remember20(distance, length + distanceBonus(distance));
  } else if (symbol == 269) {
    return readTables20(bits);
  } else if (symbol == 256) {
    remember20(s.lastDist, s.lastLength);
  } else if (symbol < 261) {
    const std::uint32_t distance =
        s.oldDist[(s.oldDistPtr - static_cast<unsigned>(symbol - 256)) & 3];
    const int code = s.repeat.decode(bits);
    if (code < 0) return false;
    std::uint32_t length = withExtra(bits, kRarLengths[static_cast<std::size_t>(code)]) + 2;
    if (distance >= 0x101) length += 1 + distanceBonus(distance);
    remember20(distance, length);
  } else {
    const std::uint32_t distance = withExtra(bits, kRarShortDistances[symbol - 261]) + 1;
    remember20(distance, 2);
  }
  return true;
}

}  // namespace platform
