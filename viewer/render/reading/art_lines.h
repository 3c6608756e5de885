// Where the bytes of a piece of art come from, for the reader of art
// (art_reader.h): an open file or bytes in memory, up to where the art ends
// (a SAUCE block may follow), with the state of the line rule over them.
// The bytes are looked at where they lie (the file's read-ahead buffer, or
// the bytes given), never copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sequential_file.h"
#include "viewer/render/reading/art_line_rule.h"

namespace vorlan {

struct ArtLineReader {
  platform::SequentialFile* file = nullptr;  // read from here when set,
  std::string_view bytes;                    // else from these bytes
  std::size_t pos = 0;                       // bytes taken so far
  std::size_t end = SIZE_MAX;                // the art ends here (a SAUCE block follows)
  bool avatarCodes = false;                  // its ^V and ^Y are Avatar codes
  bool ended = false;                        // Ctrl-Z or the end of the art was reached
  LineRule rule;                             // the line rule's state over these bytes
};

ArtLineReader artLinesFromFile(platform::SequentialFile& file);
ArtLineReader artLinesFromBytes(std::string_view bytes);

// The art's next bytes that lie ready (valid until the reader is used
// again); empty at the end of the art (or of the file, or on a read error).
std::string_view artAhead(ArtLineReader& reader);
// Takes the first n of them.
void takeArt(ArtLineReader& reader, std::size_t n);

// Whether anything is still to come that the reader would feed: a line end
// still due, or bytes that the line rule does not drop (an Avatar code's
// bytes, which go as stored, when `storedBytes`). Dropped bytes ahead are
// taken.
bool moreArt(ArtLineReader& reader, bool storedBytes);

}  // namespace vorlan
