// A small writer of RAR 2.9's compression (unpack version 29, RAR 2.9 to 4),
// for the tests: nothing free writes it, and the reader's decoder needs
// packed data that uses every code. LZ blocks use literals, new, short and
// old distances, the last match again and the low-distance repeats, each
// block with tables of its own or as a change from the last; PPMd blocks
// code bytes with the reader's own model (platform/archive/ppmd7.h) and
// RAR's range coder, with the escapes for matches and runs. Stretches of a
// block can go through RAR's standard filters: the writer applies the
// filter's forward transform and sends a filter record with a program of
// the standard one's length and CRC (made to have them; it is no real
// program, and the reader knows the standard ones by those alone). Whether
// the output is right is for another reader to say (the tests hold it
// against unar).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive_test {

struct Rar29Filter {
  // kOwn: a program of the packer's own, which leaves the bytes as they are.
  enum Kind { kE8, kE8E9, kItanium, kDelta, kRgb, kAudio, kOwn };
  Kind kind;
  std::size_t start;  // within the block's bytes
  std::size_t length;
  std::uint32_t parameter = 0;  // channels (delta, audio) or bytes a row (RGB)
  std::uint32_t red = 0;        // RGB: where in a pixel red is (0 to 2)
};

struct Rar29Block {
  std::string bytes;
  bool ppmd = false;
  // LZ: send tables (else go on with the last block's: only at the start
  // of an entry whose one before ended in LZ). PPMd: start the model over
  // (else go on with the last one's).
  bool fresh = true;
  bool keepTable = true;        // LZ: the tables as a change from the last ones
  bool plainDistances = false;  // LZ: no old distances, so repeats go through the low-distance code
  unsigned order = 6;           // PPMd: the model's order (2 to 64)
  unsigned megabytes = 1;       // PPMd: its memory
  int escape = -1;              // PPMd: a new escape byte, or -1 to keep the last
  std::vector<Rar29Filter> filters;  // in order of start, not overlapping
};

// The packed data of each entry of one stream: every entry after the first
// goes on from the one before (a solid archive's entries; give one entry for
// a plain one).
std::vector<std::string> packRar29(const std::vector<std::vector<Rar29Block>>& entries);

// What a filtered stretch becomes, the transform the packer applies before
// it packs: offset is where it starts in its entry.
std::string applyRar29Filter(const Rar29Filter& filter, const std::string& bytes,
                             std::uint32_t offset);

}  // namespace archive_test
