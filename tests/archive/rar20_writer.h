// A small writer of RAR 2.0's compression (unpack version 20), for the tests:
// nothing on the machine writes it, and the reader's decoder needs packed
// data that uses every code. Blocks are coded as LZ77 (literals, new and
// repeated distances, short distances) or as audio; each block sends its
// tables as a change from the last. Whether the output is right is for
// another reader to say (the tests hold it against unar).
#pragma once

#include <string>
#include <vector>

namespace archive_test {

struct Rar20Block {
  std::string bytes;
  bool audio = false;
  int channels = 1;       // audio: 1 to 4
  bool keepTable = true;  // send the tables as a change from the last ones
};

// The packed data of each entry of one stream: every entry after the first
// goes on from the one before (a solid archive's entries; give one entry for
// a plain one). With tablesAtEnd, an entry's tables are sent at the end of
// the entry before it rather than at its own start.
std::vector<std::string> packRar20(const std::vector<std::vector<Rar20Block>>& entries,
                                   bool tablesAtEnd = false);

}  // namespace archive_test
