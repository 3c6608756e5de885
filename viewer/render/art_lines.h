// The viewer's line rule for art files, as a small streaming reader.
//
// A CR ends a line and takes an LF right after it along. An LF elsewhere
// stays in the line as a character, and so does a CR right after such an LF.
// Zero bytes are dropped. The first Ctrl-Z (1Ah) ends the file; a last line
// without CR still counts.
//
// A line is never longer than kMaxArtLine bytes: a file with no CR (a binary
// file, or art positioned only by escape codes) is handed out in pieces of
// that size, each with `cut` set, so that memory stays bounded while the
// caller can still feed the pieces as one line (no line end after a cut
// piece).
//
// In a file with Avatar codes the reader also hands a piece out right after
// each ^V and ^Y (with `atLead` set): the command's bytes are binary, so the
// caller takes them as stored with readStoredByte for as long as the
// interpreter collects them, and the line goes on after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sequential_file.h"

namespace vorlan {

inline constexpr std::size_t kMaxArtLine = 16384;

struct ArtLineReader {
  platform::SequentialFile* file = nullptr;  // read from here when set,
  std::string_view bytes;                    // else from these bytes
  std::size_t pos = 0;                       // bytes taken so far
  std::size_t end = SIZE_MAX;                // the art ends here (a SAUCE block follows)
  bool avatarCodes = false;                  // stop after each ^V and ^Y
  bool ended = false;                        // Ctrl-Z or the end of the art was reached
  bool afterLf = false;                      // the last byte kept in the line was a stray LF
  bool cut = false;                          // the line just read was cut at kMaxArtLine
  bool atLead = false;                       // the piece just read ends with a ^V or ^Y
  int pushedBack = -1;                       // a byte looked at but not yet taken
};

ArtLineReader artLinesFromFile(platform::SequentialFile& file);
ArtLineReader artLinesFromBytes(std::string_view bytes);

// The next line (without its CR / CR LF) into `line`; false when there are
// no more lines. Sets reader.cut or reader.atLead when the line continues in
// the next piece.
bool readArtLine(ArtLineReader& reader, std::string& line);
// The next byte exactly as stored (CR, LF, zero and Ctrl-Z included), or -1
// at the end of the art.
int readStoredByte(ArtLineReader& reader);

}  // namespace vorlan
