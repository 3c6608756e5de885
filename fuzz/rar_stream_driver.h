// What the RAR decoders' fuzzers share: the first two bytes give the
// size of a first entry (up to 256 KB), the next two of a second one that
// goes on from it; the rest is split in half between their packed data.
// Each is made in pieces, as a capped read makes it; nothing may be made
// past an entry's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/archive/rar_unpack.h"

namespace fuzz {

inline void driveRarStream(const std::uint8_t* data, std::size_t size, int version) {
  if (size < 4) return;
  const std::uint64_t sizes[2] = {(std::uint64_t{data[0]} << 10 | std::uint64_t{data[1]} << 2),
                                  (std::uint64_t{data[2]} << 10 | std::uint64_t{data[3]} << 2)};
  const std::uint64_t rest = size - 4;
  const std::uint64_t starts[2] = {4, 4 + rest / 2};
  const std::uint64_t lengths[2] = {rest / 2, rest - rest / 2};
  platform::ReadAt readAt = [&](std::uint64_t offset, std::size_t length, std::uint8_t* to) {
    if (offset > size || size - offset < length) return false;
    for (std::size_t i = 0; i < length; ++i) to[i] = data[offset + i];
    return true;
  };
  platform::RarUnpacker unpacker;
  platform::RarBits bits;
  bits.bind(&readAt);
  for (int entry = 0; entry < 2; ++entry) {
    bits.reset(starts[entry], lengths[entry]);
    unpacker.begin(version, entry == 1, sizes[entry], bits);
    std::uint64_t made = 0;
    auto count = [&made](const std::uint8_t*, std::size_t length) { made += length; };
    for (std::uint64_t upTo = 1000;; upTo *= 4) {
      if (unpacker.run(bits, upTo, count) != platform::DecodeResult::kOk) return;
      if (made > sizes[entry] || made != unpacker.made()) std::abort();
      if (upTo >= sizes[entry]) break;
    }
    if (!unpacker.whole()) std::abort();
  }
}

}  // namespace fuzz
