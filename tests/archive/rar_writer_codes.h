// What the tests' writers of RAR's Huffman methods (RAR 2.0 and 2.9) share:
// bits written highest first, code lengths of at most 15 bits for the
// frequencies of a block's symbols, and the canonical codes for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive_test {

class BitWriter {
 public:
  void put(std::uint32_t value, unsigned bits);
  // Zero bits up to the next byte boundary.
  void align();
  std::size_t bitCount() const { return out_.size() * 8 + count_; }
  // The bytes written, the last one filled up with zeros.
  std::string take();

 private:
  std::string out_;
  unsigned acc_ = 0, count_ = 0;
};

// Code lengths of at most 15 bits for the frequencies given (0: unused).
std::vector<std::uint8_t> huffmanLengths(std::vector<std::uint64_t> freq);

// Canonical codes for the lengths: by length, then by symbol.
std::vector<std::uint32_t> codesFor(const std::vector<std::uint8_t>& lengths);

// One code of the alphabet in which a table of code lengths is sent: a
// length, as a change from the last table's, or a run.
struct LengthCode {
  int symbol;
  std::uint32_t extra;
  unsigned bits;
};
// A run a method's length alphabet can say: of zeros, or of the length
// before; of least to most lengths, the count less least in bits bits.
struct RunCode {
  int symbol;
  bool zeros;
  unsigned least, most, bits;
};
// The table as length codes, each run as the first of runs that fits it.
std::vector<LengthCode> tableAsLengthCodes(const std::vector<std::uint8_t>& table,
                                           const std::uint8_t* old,
                                           const std::vector<RunCode>& runs);
// How often each symbol of an alphabet of size symbols comes in codes.
std::vector<std::uint64_t> lengthFrequencies(const std::vector<LengthCode>& codes,
                                             std::size_t size);
// Writes the codes in the length alphabet's code of the lengths given.
void putLengthCodes(BitWriter& bits, const std::vector<LengthCode>& codes,
                    const std::vector<std::uint8_t>& lengths);

}  // namespace archive_test
