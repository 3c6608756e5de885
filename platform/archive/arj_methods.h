// Decoders for ARJ's compression methods, written from the format's published
// notes: methods 1 to 3 (a sliding window of 26 KB whose literals, lengths
// and distances are Huffman coded, block by block, in the LHA way) and
// method 4 (the same window, lengths and distances as a few bits behind a
// unary prefix). Method 0 stores the bytes as they are.
//
// Each decoder takes the entry's packed bytes a piece at a time and writes
// at most outSize bytes to out (the entry's size, or less to cut it short),
// never letting out's buffer grow past that. Neither method has an end
// marker: decoding stops when outSize bytes are made. Damaged input ends in
// kTruncated or kCorrupt, never in a crash or an endless loop.
#pragma once

#include <cstddef>
#include <string>

#include "platform/archive/msb_bits.h"
#include "platform/archive/pkzip_methods.h"

namespace platform {

// Methods 1, 2 and 3, which differ only in how hard the packer tried.
DecodeResult arjHuffman(MsbBits& in, std::size_t outSize, std::string& out);

// Method 4.
DecodeResult arjFastest(MsbBits& in, std::size_t outSize, std::string& out);

}  // namespace platform
