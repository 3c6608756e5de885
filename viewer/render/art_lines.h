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
//
// A line is handed out where its bytes lie (the file's read-ahead buffer,
// or the bytes given) whenever it can be; only a line with dropped zero
// bytes, or one that runs across the end of the buffer, is gathered in the
// reader's own buffer.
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
  std::string held;                          // a line that could not be handed out in place
};

ArtLineReader artLinesFromFile(platform::SequentialFile& file);
ArtLineReader artLinesFromBytes(std::string_view bytes);

// The next line (without its CR / CR LF) in `line`, valid until the reader
// is used again; false when there are no more lines. Sets reader.cut or
// reader.atLead when the line continues in the next piece.
bool readArtLine(ArtLineReader& reader, std::string_view& line);
// The next byte exactly as stored (CR, LF, zero and Ctrl-Z included), or -1
// at the end of the art.
int readStoredByte(ArtLineReader& reader);
// The next bytes exactly as stored, as many as lie ready (valid until the
// reader is used again); empty at the end of the art. takeStoredBytes(n)
// then takes the first n of them.
std::string_view storedBytesAhead(ArtLineReader& reader);
void takeStoredBytes(ArtLineReader& reader, std::size_t n);

// For a reader whose interpreter takes Avatar codes in the middle of a text:
// the bytes up to the next CR when they all lie ready and hold nothing the
// line rule changes (no zero, no Ctrl-Z, and the CR not after a stray LF).
// Such bytes are fed as they are, Avatar codes and all; when no code then
// collects the CR, it ends the line: takeLineEnd takes it (and a directly
// following LF). False, with nothing changed, for any other line.
bool plainLineAhead(ArtLineReader& reader, std::string_view& bytes);
void takeLineEnd(ArtLineReader& reader);

}  // namespace vorlan
