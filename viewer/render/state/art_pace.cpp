#include "viewer/render/state/art_pace.h"

#include <algorithm>

#include "platform/clock.h"
#include "viewer/console/console.h"

namespace vorlan {
namespace {

// A line that fell this far behind (the viewer waited for a key) does not
// rush the bytes it missed.
constexpr std::int64_t kIdleLineNanos = 100'000'000;

}  // namespace

void waitForLine(platform::Machine& m, ModemPace& pace, std::int64_t byteNanos,
                 std::int64_t bytes) {
  std::int64_t now = platform::machineNanos(m);
  if (pace.due < 0 || now - pace.due > kIdleLineNanos) pace.due = now;
  pace.due += byteNanos * bytes;
  if (pace.due > now) platform::waitNanos(m, pace.due - now);
}

void waitCharacter(platform::Machine& m, const CharacterWait& wait) {
  if (wait.units > 0) retraceDelay(m, wait.units);
}

void waitByte(platform::Machine& m, ModemPace& line, const CharacterWait& wait) {
  if (wait.units > 0)
    retraceDelay(m, wait.units);
  else if (wait.byteNanos > 0)
    waitForLine(m, line, wait.byteNanos);
}

void waitCell(platform::Machine& m, ModemPace& line, const CharacterWait& wait, CellLinePace& piece,
              int row, int col, int drawn) {
  if (wait.units > 0) {
    retraceDelay(m, wait.units);
    return;
  }
  if (wait.byteNanos <= 0 || drawn <= 0) return;
  // The bytes up to the end of this cell: row `row` and (col + 1) / drawn
  // of the next, in whole bytes.
  const auto through =
      static_cast<std::int64_t>((static_cast<__int128>(piece.pieceBytes) *
                                 (static_cast<std::int64_t>(row) * drawn + col + 1)) /
                                (static_cast<std::int64_t>(std::max(piece.rows, 1)) * drawn));
  if (through <= piece.broughtIn) return;
  waitForLine(m, line, wait.byteNanos, through - piece.broughtIn);
  piece.broughtIn = through;
}

}  // namespace vorlan
