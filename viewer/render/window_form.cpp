// The window form of the interpreter: it draws at the text screen's cursor
// inside its window, scrolls the window at the bottom edge, waits the pacing
// before each drawn character and applies Avatar insert mode. Runs of
// characters and the common repeats go straight into the cells where that
// draws exactly what drawing them one by one would.
#include <algorithm>

#include "viewer/console/console.h"
#include "viewer/render/art_tokens.h"
#include "viewer/render/interpreter_forms.h"

namespace vorlan {
namespace {

// Draws the first characters of `run` up to the window's right edge in one
// go, exactly as drawing them one by one would; `readable` bytes may be read
// from run.data(). Returns how many were drawn (0 when the memory does not
// allow it: they must go one by one).
[[gnu::always_inline]] inline std::size_t drawRunToEdge(Engine& e, std::string_view run,
                                                        std::size_t readable) {
  TextScreen& s = e.screen;
  const std::size_t room =
      s.winRight >= s.cursorCol ? static_cast<std::size_t>(s.winRight - s.cursorCol) + 1 : 1;
  const std::size_t count = std::min(run.size(), room);
  std::uint32_t size = 0;
  std::uint8_t* mem = screenCells(e.machine, s, size);
  if (!mem || s.cellOffset < 0 || static_cast<std::uint64_t>(s.cellOffset) + 2 * count > size)
    return 0;
  reachCells(s, s.cellOffset + static_cast<std::int64_t>(2 * count));
  platform::copyRun(mem + s.cellOffset, mem + size, run.substr(0, count), readable,
                    attributeByte(e));
  platform::touchVideo(e.machine);
  s.cellOffset += static_cast<std::int32_t>(2 * count);
  s.cursorCol = static_cast<std::int16_t>(s.cursorCol + count);
  if (s.cursorCol > s.winRight) wrapPastRightEdge(e);
  return count;
}

// Characters that are all drawn, drawn as drawing them one by one would: in
// runs up to the right edge, each where the memory allows it.
void drawPlainText(Engine& e, std::string_view text, std::size_t readable) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t drawn = drawRunToEdge(e, text.substr(i), readable - i);
    if (drawn == 0) drawWindowCell(e, static_cast<std::uint8_t>(text[i]));
    i += std::max<std::size_t>(drawn, 1);
  }
}

// A drawn character: the per-character wait and insert mode, then the cell.
void drawWindowChar(Engine& e, std::uint8_t b) {
  TextScreen& s = e.screen;
  const CharacterWait wait = pacingWait(e.interpreter);
  if (wait.units > 0)
    retraceDelay(e.machine, wait.units);
  else if (wait.lineNanos > 0)
    waitForLine(e.machine, e.interpreter.line, wait.lineNanos);
  if (e.interpreter.insertMode) {
    // The row from the cursor moves right; the cell before the last column
    // is lost and the last column stays as it is.
    moveCells(e, s.cellOffset, s.cellOffset + 2, s.winRight - 1 - s.cursorCol);
  }
  drawWindowCell(e, b);
}

// Whether every byte of a pattern is a character to draw.
bool allDrawn(const InterpreterState& st, std::string_view pattern) {
  const auto& stops = tokens::kStops[st.avatarCodes ? 1 : 0];
  return std::none_of(pattern.begin(), pattern.end(),
                      [&](char c) { return stops[static_cast<std::uint8_t>(c)]; });
}

// A pattern repeat whose pattern holds only characters to draw, drawn
// `count` times as feeding its expansion would draw it, where nothing waits
// before a character or pushes the row; false (with nothing done) for any
// other.
bool drawPlainPattern(WindowSurface& w, std::string_view pattern, int count) {
  Engine& e = w.e;
  InterpreterState& st = e.interpreter;
  if (count <= 0 || st.repeatDepth > 0 || st.insertMode || w.pacingWaits() ||
      !allDrawn(st, pattern))
    return false;
  // Its expansion is itself; it is drawn here without being fed.
  // Repetitions that end before the right edge go straight into the cells
  // (the last may reach the edge and wrap, as a drawn run does).
  TextScreen& s = e.screen;
  const std::size_t total = pattern.size() * static_cast<std::size_t>(count);
  const std::size_t room =
      s.winRight >= s.cursorCol ? static_cast<std::size_t>(s.winRight - s.cursorCol) + 1 : 1;
  std::uint32_t size = 0;
  std::uint8_t* mem = screenCells(e.machine, s, size);
  if (total <= room && mem && s.cellOffset >= 0 &&
      static_cast<std::uint64_t>(s.cellOffset) + 2 * total <= size) {
    reachCells(s, s.cellOffset + static_cast<std::int64_t>(2 * total));
    const std::uint8_t attr = attributeByte(e);
    std::uint8_t* cell = mem + s.cellOffset;
    for (int k = 0; k < count; ++k) {
      for (char c : pattern) {
        *cell++ = static_cast<std::uint8_t>(c);
        *cell++ = attr;
      }
    }
    platform::touchVideo(e.machine);
    s.cellOffset += static_cast<std::int32_t>(2 * total);
    s.cursorCol = static_cast<std::int16_t>(s.cursorCol + total);
    if (s.cursorCol > s.winRight) wrapPastRightEdge(e);
  } else {
    for (int k = 0; k < count; ++k) drawPlainText(e, pattern, pattern.size());
  }
  placeCursor(e.machine, s);
  return true;
}

// Characters to draw, but for those drawn already at the start of the run.
[[gnu::noinline]] void drawWindowText(WindowSurface& w, std::string_view run,
                                      std::size_t readable) {
  if (w.e.interpreter.insertMode || w.pacingWaits()) {
    for (char c : run) drawWindowChar(w.e, static_cast<std::uint8_t>(c));
    return;
  }
  drawPlainText(w.e, run, readable);
}

}  // namespace

// Kept inline in the reader's loop: most runs end before the right edge,
// with nothing to wait for, and are drawn here in one go.
[[gnu::always_inline]] inline bool WindowSurface::text(std::string_view run, std::size_t readable) {
  const std::size_t drawn =
      e.interpreter.insertMode || pacingWaits() ? 0 : drawRunToEdge(e, run, readable);
  if (drawn < run.size()) drawWindowText(*this, run.substr(drawn), readable - drawn);
  return false;
}

void windowNewLine(Engine& e) {
  TextScreen& s = e.screen;
  if (++s.cursorRow > s.winBottom) {
    s.cursorRow = s.winBottom;
    scrollWindowUp(e.machine, s);
  }
}

void wrapPastRightEdge(Engine& e) {
  TextScreen& s = e.screen;
  s.cursorCol = s.winLeft;
  windowNewLine(e);
  placeCursor(e.machine, s);
}

void drawWindowCells(Engine& e, std::uint8_t b, int count) {
  TextScreen& s = e.screen;
  const std::uint8_t attr = attributeByte(e);
  while (count > 0) {
    // Up to the right edge in one go, when all of it lies in the memory.
    int n = std::min(count, s.winRight >= s.cursorCol ? s.winRight - s.cursorCol + 1 : 1);
    std::uint32_t size = 0;
    std::uint8_t* mem = screenCells(e.machine, s, size);
    if (!mem || s.cellOffset < 0 || static_cast<std::uint64_t>(s.cellOffset) + 2 * n > size) {
      drawWindowCell(e, b);
      --count;
      continue;
    }
    reachCells(s, s.cellOffset + 2 * static_cast<std::int64_t>(n));
    platform::fillRun(mem + s.cellOffset, mem + size, static_cast<std::size_t>(n), b, attr);
    platform::touchVideo(e.machine);
    s.cellOffset += 2 * n;
    s.cursorCol = static_cast<std::int16_t>(s.cursorCol + n);
    if (s.cursorCol > s.winRight) wrapPastRightEdge(e);
    count -= n;
  }
}

bool WindowSurface::control(std::uint8_t b) {
  TextScreen& s = e.screen;
  switch (b) {
    case ctl::FormFeed:
      s.attribute = kBlankAttribute;
      clearWindow(e.machine, s);
      break;
    case ctl::CarriageReturn:
      s.cursorCol = s.winLeft;
      placeCursor(e.machine, s);
      break;
    case ctl::LineFeed:
      windowNewLine(e);
      placeCursor(e.machine, s);
      break;
    case ctl::Backspace:
      if (s.cursorCol > s.winLeft) {
        --s.cursorCol;
        placeCursor(e.machine, s);
        putCell(e.machine, s, s.cellOffset, ' ', attributeByte(e));
      }
      break;
    case ctl::Tab:
      s.cursorCol = static_cast<std::int16_t>(nextTabColumn(s.cursorCol, s.winRight));
      placeCursor(e.machine, s);
      break;
    case ctl::Bell: ringBell(e.machine); break;
    default: break;
  }
  return false;
}

bool WindowSurface::pattern(std::string_view pattern, int count) {
  if (drawPlainPattern(*this, pattern, count)) return false;
  return runPatternRepeat<Form::Window>(e, pattern, count);
}

void feedByte(Engine& e, std::uint8_t b) {
  const char c = static_cast<char>(b);
  feedText(e, std::string_view(&c, 1));
}

void feedText(Engine& e, std::string_view text) {
  WindowSurface surface{e};
  readTokens(surface, e.interpreter, nullptr, text);
}

ReadResult readWindowArt(Engine& e, LineRule& rule, std::string_view bytes) {
  return readArtOn<WindowSurface>(e, rule, bytes);
}

bool endWindowArt(Engine& e, LineRule& rule) { return endArtOn<WindowSurface>(e, rule); }

}  // namespace vorlan
