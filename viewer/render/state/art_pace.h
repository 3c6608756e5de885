// The pace art is drawn at, in one place: every view that draws art a
// character (or a cell) at a time asks here how long each one waits.
//
// At delay level 1 the viewer draws as fast as it can, which is over in a
// blink for an animation made for a modem; a line speed given at the start
// paces the drawing there instead, as a modem brought the art in: a line of
// N bits a second carries N / 10 bytes a second (eight data bits with a
// start and a stop bit), and every byte of the piece came that way, its
// escape codes, cursor moves and line ends as much as the characters they
// place. The slower levels keep their own wait before each drawn character.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "viewer/render/reading/art_line_rule.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

inline constexpr int kMinLineSpeed = 2400;
inline constexpr int kMaxLineSpeed = 57600;

// Where the line stands: when its next byte has come in.
struct ModemPace {
  std::int64_t due = -1;  // machine nanoseconds; -1: the line is idle
};

// How the drawing is paced: `units` of retraceDelay before each drawn
// character, or `byteNanos` for each byte of the piece to come in over a
// modem's line; nothing when both are 0.
struct CharacterWait {
  int units = 0;
  std::int64_t byteNanos = 0;
  bool any() const { return units > 0 || byteNanos > 0; }
};

// The pace while a file is viewed: delay - 1 retraceDelay units before each
// drawn character; at level 1 with a line speed, ten bits of the line for
// each byte; none at level 1 without one, or when no file is being viewed.
// Asked afresh as the drawing goes, so that a delay changed in the middle
// of a file counts from the next character.
inline CharacterWait characterWait(const ViewerSettings& s) {
  if (s.viewingActive != 1) return {};
  if (s.delay > 1) return {s.delay - 1, 0};
  if (s.lineSpeed > 0) return {0, 10'000'000'000LL / s.lineSpeed};
  return {};
}

// Waits until `bytes` more bytes have come in over the line, each taking
// byteNanos. The pace is kept over many bytes (a wait that ran long is made
// up by the next ones); a line left idle (the user paused, a prompt) starts
// afresh.
void waitForLine(platform::Machine& m, ModemPace& pace, std::int64_t byteNanos,
                 std::int64_t bytes = 1);

// The wait before one drawn character at a delay level.
void waitCharacter(platform::Machine& m, const CharacterWait& wait);

// The wait after each byte where every byte is a pacing point (the
// overview): the delay level's, or the line's for that byte.
void waitByte(platform::Machine& m, ModemPace& line, const CharacterWait& wait);

// A reading of `bytes` as the line brings them in: each byte waits its
// turn before `read` (a reading of the reader, art_reader.h) is handed it,
// so that what a byte does (a character drawn, the screen cleared, a line
// scrolled) happens when it has come in. Without a line the bytes are read
// at once.
template <class Read>
ReadResult readAtLinePace(platform::Machine& m, ModemPace& line, std::int64_t byteNanos,
                          std::string_view bytes, Read&& read) {
  if (byteNanos <= 0) return read(bytes);
  ReadResult done;
  while (done.taken < bytes.size()) {
    waitForLine(m, line, byteNanos);
    const ReadResult r = read(bytes.substr(done.taken, 1));
    done.taken += r.taken;
    if (r.stop != ReadStop::Taken || r.taken == 0) {
      done.stop = r.stop;
      break;
    }
  }
  return done;
}

// Where a piece stored as cells stands as its cells are drawn: its bytes
// come in over the line spread evenly over its rows, and each row's share
// over the cells of it that are drawn.
struct CellLinePace {
  std::int64_t pieceBytes = 0;  // the bytes of the piece, its record not counted
  int rows = 1;
  std::int64_t broughtIn = 0;  // bytes waited for so far
};

// Waits as `wait` says before cell `col` (0-based) of the `drawn` cells of
// row `row` is drawn: its delay level's wait, or until the line has brought
// in the bytes up to it.
void waitCell(platform::Machine& m, ModemPace& line, const CharacterWait& wait, CellLinePace& piece,
              int row, int col, int drawn);

}  // namespace vorlan
