// The final bytes of ESC [ in the text interpreter's two forms: cursor
// moves, save and restore, clears, SGR, the status report and modes.
#include <algorithm>
#include <cstdio>

#include "viewer/render/interpreter_forms.h"

namespace vorlan {
namespace {

// "H", "f": row and column from the first two slots, inside the area.
template <Form F>
void cursorPosition(Engine& e, const SequenceParams& p) {
  const Area a = formArea<F>(e);
  cursorRow<F>(e) = static_cast<std::int16_t>(std::min(p.countAt(0) + a.top - 1, a.bottom));
  cursorCol<F>(e) = static_cast<std::int16_t>(std::min(p.countAt(1) + a.left - 1, a.right));
  settleCursor<F>(e);
}

// "A"-"D": n rows or columns, stopping at the area's edge.
template <Form F>
void cursorMove(Engine& e, std::uint8_t final, int n) {
  const Area a = formArea<F>(e);
  std::int16_t& col = cursorCol<F>(e);
  std::int16_t& row = cursorRow<F>(e);
  switch (final) {
    case 'A': row = static_cast<std::int16_t>(std::max(row - n, a.top)); break;
    case 'B': row = static_cast<std::int16_t>(std::min(row + n, a.bottom)); break;
    case 'C': col = static_cast<std::int16_t>(std::min(col + n, a.right)); break;
    default: col = static_cast<std::int16_t>(std::max(col - n, a.left)); break;
  }
  settleCursor<F>(e);
}

// "s": the saved position is shared by both forms and the overview.
template <Form F>
void saveCursor(Engine& e) {
  e.screen.savedCol = cursorCol<F>(e);
  e.screen.savedRow = cursorRow<F>(e);
}

// "u": a position saved by another form or window must not lead outside
// this one.
template <Form F>
void restoreCursor(Engine& e) {
  std::int16_t& col = cursorCol<F>(e);
  std::int16_t& row = cursorRow<F>(e);
  col = e.screen.savedCol;
  row = e.screen.savedRow;
  clampToForm<F>(e, col, row);
  settleCursor<F>(e);
}

// "J": the window is cleared as clearWindow does; the page in attribute 3.
template <Form F>
void eraseScreen(Engine& e) {
  if constexpr (F == Form::Page)
    clearPage(e);
  else
    clearWindow(e.machine, e.screen);
}

// "K": blanks from the cursor to the right edge in the current attribute.
template <Form F>
void eraseToEndOfLine(Engine& e) {
  const Area a = formArea<F>(e);
  int row = cursorRow<F>(e);
  fillRect(e, a, cursorCol<F>(e), row, a.right, row, ' ', attributeByte(e));
}

// "n": a cursor position report has no peer to go to; the window form keeps
// the last one and viewing goes on.
template <Form F>
void statusReport(Engine& e) {
  if constexpr (F == Form::Window) {
    char report[32];
    std::snprintf(report, sizeof report, "\x1b[%02d;%02dR", e.screen.cursorRow, e.screen.cursorCol);
    e.interpreter.positionReport = report;
  }
}

}  // namespace

template <Form F>
void sequenceFinal(Engine& e, std::uint8_t final, SequenceParams& p) {
  switch (final) {
    case 'H':
    case 'f': cursorPosition<F>(e, p); break;
    case 'A':
    case 'B':
    case 'C':
    case 'D': cursorMove<F>(e, final, p.countAt(0)); break;
    case 's': saveCursor<F>(e); break;
    case 'u': restoreCursor<F>(e); break;
    case 'J': eraseScreen<F>(e); break;
    case 'K': eraseToEndOfLine<F>(e); break;
    case 'm': setSgrAttribute(e, p); break;
    case 'n': statusReport<F>(e); break;
    case 'h':
    case 'l': applyMode(e.machine, final, p); break;
    default: break;
  }
}

template void sequenceFinal<Form::Window>(Engine& e, std::uint8_t final, SequenceParams& p);
template void sequenceFinal<Form::Page>(Engine& e, std::uint8_t final, SequenceParams& p);

}  // namespace vorlan
