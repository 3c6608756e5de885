// The line rule the reader of art (art_reader.h) reads a file by, and why a
// reading returned: what the viewing loops pace and poll keys by.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlan {

inline constexpr std::uint8_t kCtrlZ = 0x1A;  // ends the art

// Why a reading returned.
enum class ReadStop : std::uint8_t {
  Taken,    // every byte given was taken
  LineEnd,  // a line ended: a pacing point
  Cut,      // the line rule's byte budget ran out without a line end: a pacing point
  Full,     // the page form's page is full
  End,      // Ctrl-Z: the art ends here
};

struct ReadResult {
  std::size_t taken = 0;
  ReadStop stop = ReadStop::Taken;
};

// No more than this many bytes go by without a pacing point, so that a file
// without line ends (a binary file, a device) still lets the keys be looked at.
inline constexpr std::size_t kMaxArtLine = 16384;

// The line rule over a file's bytes, outside Avatar argument bytes (those go
// as stored): a CR ends a line, with an LF right after it; both are fed as
// they are, so a CR alone returns to the first column and starts no new
// line. An LF elsewhere is fed as it is, and so is a CR right after such an
// LF, which ends no line. Zero bytes are dropped. The first Ctrl-Z ends the
// art; nothing is added after the last line. The overview reads by the same
// rule without line ends (linesAtCr false: a CR is fed as any other byte)
// and has a pacing point after every byte.
struct LineRule {
  bool linesAtCr = true;
  std::size_t pacingBytes = kMaxArtLine;  // bytes between pacing points without a line end

  bool afterLf = false;        // the last byte fed outside Avatar arguments was an LF
  bool crDue = false;          // a line ended at a pacing point: its CR goes first
  bool lfJoins = false;        // the last byte ended a line: an LF now goes with it
  std::size_t pieceKept = 0;   // bytes fed since the last line end, Avatar lead or cut
  bool wholeLine = true;       // no Avatar lead and no cut since the last line end
  std::size_t sinceBreak = 0;  // bytes taken since the last pacing point
  bool oneCharLine = false;    // at a LineEnd: the line was a single character
};

}  // namespace vorlan
