// Inside the interpreter: what its files share. The reader of art
// (art_tokens.h) hands the bytes over as runs, control bytes, sequences and
// Avatar codes; the sequences and the codes are written once for both text
// forms, as templates over the form, which decides the drawing area, the
// cursor and the parameters. The two surfaces the reader draws on are here.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/console/screen_geometry.h"
#include "viewer/render/engine.h"
#include "viewer/render/interpreter.h"

namespace vorlan {

enum class Form { Window, Page };

// The page form draws on the fixed page, rows kRowBytes apart.
inline constexpr int kPageStride = kRowBytes;

// A drawing area: the window, or the fixed page of the page form.
struct Area {
  int left, top, right, bottom;
  std::int64_t base;
  int stride;
};

inline Area windowArea(const TextScreen& s) {
  return {s.winLeft, s.winTop, s.winRight, s.winBottom, s.pageOffset, s.rowStride};
}
inline constexpr Area kPageArea{1, 1, kPageCols, kPageRows, 0, kPageStride};

inline std::int64_t cellAt(const Area& a, int col, int row) {
  return a.base + static_cast<std::int64_t>(row - 1) * a.stride +
         static_cast<std::int64_t>(col - 1) * 2;
}

inline std::uint8_t attributeByte(const Engine& e) {
  return static_cast<std::uint8_t>(e.screen.attribute);
}

// Cells of a rectangle (both corners included) := (ch, attr).
void fillRect(Engine& e, const Area& a, int col1, int row1, int col2, int row2, std::uint8_t ch,
              std::uint8_t attr);
// Moves `cells` cells of memory from one offset to another (overlap allowed);
// nothing happens unless both ranges lie in the memory.
void moveCells(Engine& e, std::int64_t from, std::int64_t to, int cells);

// Counts a repeat running inside a repeat, even when a wait ends the program.
struct RepeatDepth {
  explicit RepeatDepth(InterpreterState& s) : state(s) { ++state.repeatDepth; }
  ~RepeatDepth() { --state.repeatDepth; }
  InterpreterState& state;
};

// ------------------------------------------------------------- window form

// One row down; below the window's bottom the window scrolls up instead.
void windowNewLine(Engine& e);
// Past the right edge: the first column of the next row.
void wrapPastRightEdge(Engine& e);
// Writes a cell at the cursor and moves on, wrapping (and scrolling) past the
// right edge: what repeats draw.
inline void drawWindowCell(Engine& e, std::uint8_t b) {
  TextScreen& s = e.screen;
  putCell(e.machine, s, s.cellOffset, b, attributeByte(e));
  s.cellOffset += 2;
  if (++s.cursorCol > s.winRight) wrapPastRightEdge(e);
}
// `count` cells of one character, as drawWindowCell draws them one by one.
void drawWindowCells(Engine& e, std::uint8_t b, int count);

// The wait the pacing asks for before the next drawn character.
inline CharacterWait pacingWait(const InterpreterState& st) {
  return st.pacing ? st.pacing() : CharacterWait{};
}

// --------------------------------------------------------------- page form

// Writes a cell at the page cursor and moves on; true when the output passed
// below row 24.
bool drawPageCell(Engine& e, std::uint8_t b);
// Rows 1-24 blanked in attribute 3, the page cursor at (1, 1).
void clearPage(Engine& e);
// A control byte (BEL BS TAB LF FF CR); true when the page is full.
bool putPageChar(Engine& e, std::uint8_t b);
// Draws what the page form held back: characters first, then the rest of a
// pattern; true when the page filled up again.
bool drainPagePending(Engine& e);

// ------------------------------------------------- both forms, by template

template <Form F>
Area formArea(const Engine& e) {
  if constexpr (F == Form::Page)
    return kPageArea;
  else
    return windowArea(e.screen);
}

template <Form F>
std::int16_t& cursorCol(Engine& e) {
  if constexpr (F == Form::Page)
    return e.interpreter.pageCol;
  else
    return e.screen.cursorCol;
}

template <Form F>
std::int16_t& cursorRow(Engine& e) {
  if constexpr (F == Form::Page)
    return e.interpreter.pageRow;
  else
    return e.screen.cursorRow;
}

// A position kept inside the form's area: clampToWindow, or clampCursor on
// the page.
template <Form F>
void clampToForm(const Engine& e, std::int16_t& col, std::int16_t& row) {
  if constexpr (F == Form::Page)
    clampCursor(col, row);
  else
    clampToWindow(e.screen, col, row);
}

// The window form shows the cursor where it now is; the page form has none.
template <Form F>
void settleCursor(Engine& e) {
  if constexpr (F == Form::Window) placeCursor(e.machine, e.screen);
}

// ^Y: the character drawn `count` times, without the per-character wait or
// insert mode. The page form keeps what passes the bottom for the next page.
template <Form F>
bool repeatChar(Engine& e, std::uint8_t ch, int count) {
  if constexpr (F == Form::Page) {
    for (int i = 0; i < count; ++i) {
      if (drawPageCell(e, ch)) {
        InterpreterState& st = e.interpreter;
        st.pendingDraw.insert(st.pendingDrawPos, static_cast<std::size_t>(count - i - 1),
                              static_cast<char>(ch));
        return true;
      }
    }
  } else {
    drawWindowCells(e, ch, count);
  }
  settleCursor<F>(e);
  return false;
}

// "m": the drawing attribute after an SGR sequence, in both forms.
inline void setSgrAttribute(Engine& e, SequenceParams& p) {
  e.screen.attribute = applySgr(p, e.screen.attribute, e.screen.monochrome, e.screen.colourMap);
}

// A known final byte of ESC [ (the parameters stored).
template <Form F>
void sequenceFinal(Engine& e, std::uint8_t final, SequenceParams& p);
// An Avatar command that acts at once, or one with all its arguments in, or
// the ^Y repeat; true when the page is full.
template <Form F>
bool avatarCode(Engine& e, AvatarCommand c, const std::uint8_t* args);
// The ^V ^Y pattern repeat once its count is in (escState already idle).
template <Form F>
bool runPatternRepeat(Engine& e, std::string_view pattern, int count);

// The surfaces the reader of art draws on (art_tokens.h).
struct WindowSurface {
  Engine& e;
  // Whether the pacing would wait before a character, asked at most once
  // per reading: nothing that reading does changes it (the viewer's keys,
  // which do, are read between readings). Characters drawn one by one still
  // ask for themselves.
  enum { NotAsked, Waits, DoesNotWait } pacingAnswer = NotAsked;
  bool pacingWaits() {
    if (pacingAnswer == NotAsked)
      pacingAnswer = pacingWait(e.interpreter).any() ? Waits : DoesNotWait;
    return pacingAnswer == Waits;
  }

  EscState& escState() { return e.interpreter.escState; }
  SequenceParams& params() { return e.interpreter.window; }
  bool avatarCodes() const { return e.interpreter.avatarCodes; }
  bool text(std::string_view run, std::size_t readable);
  bool control(std::uint8_t b);
  bool sequence(std::uint8_t final, SequenceParams& p) {
    // Colour changes, most of what sequences do, without a call.
    if (final == 'm')
      setSgrAttribute(e, p);
    else
      sequenceFinal<Form::Window>(e, final, p);
    return false;
  }
  bool avatar(AvatarCommand c, const std::uint8_t* args) {
    // The repeat and the colour change art is mostly made of, without a call.
    if (c == AvatarCommand::RepeatChar) return repeatChar<Form::Window>(e, args[0], args[1]);
    if (c == AvatarCommand::SetAttribute) {
      e.screen.attribute = args[0];
      settleCursor<Form::Window>(e);
      return false;
    }
    return avatarCode<Form::Window>(e, c, args);
  }
  bool pattern(std::string_view pattern, int count);
};

struct PageSurface {
  Engine& e;

  EscState& escState() { return e.interpreter.escState; }
  SequenceParams& params() { return e.interpreter.page; }
  bool avatarCodes() const { return e.interpreter.avatarCodes; }
  bool text(std::string_view run, std::size_t readable);
  bool control(std::uint8_t b) { return putPageChar(e, b); }
  bool sequence(std::uint8_t final, SequenceParams& p) {
    sequenceFinal<Form::Page>(e, final, p);
    return false;
  }
  bool avatar(AvatarCommand c, const std::uint8_t* args) {
    return avatarCode<Form::Page>(e, c, args);
  }
  bool pattern(std::string_view pattern, int count) {
    return runPatternRepeat<Form::Page>(e, pattern, count);
  }
};

}  // namespace vorlan
