// Decoders for the compression methods of PKZIP 1.x, which newer zip
// libraries no longer read: shrink (method 1), reduce (methods 2 to 5) and
// implode (method 6), written from PKWARE's published description.
//
// Each one is a pure function over the entry's compressed bytes. It writes at
// most outSize bytes to out (the entry's size, or less to cut it short) and
// never lets out's buffer grow past that; every table index taken from the
// input is checked, and damaged input ends in kTruncated or kCorrupt, never in
// a crash or an endless loop. Reduce and implode have no end marker: decoding
// stops when outSize bytes are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class DecodeResult {
  kOk,
  kTruncated,    // the input ended before outSize bytes were made
  kCorrupt,      // the input holds something the method cannot produce
  kUnsupported,  // the input asks for something this reader does not do
};

// Method 1: dynamic LZW, 9 to 13 bit codes, with partial clearing.
DecodeResult unshrink(std::span<const std::uint8_t> in, std::size_t outSize, std::string& out);

// Methods 2 to 5: compression factor 1 to 4 (method - 1).
DecodeResult unreduce(std::span<const std::uint8_t> in, int factor, std::size_t outSize,
                      std::string& out);

// Method 6. generalFlags is the entry's general-purpose bit flag: bit 1 chooses
// the 8 KB window (else 4 KB), bit 2 three Shannon-Fano trees (else two).
DecodeResult explode(std::span<const std::uint8_t> in, unsigned generalFlags, std::size_t outSize,
                     std::string& out);

}  // namespace platform
