// Inside the interpreter: what its files share. The state machine (here),
// the ESC [ sequences and the Avatar codes are written once for both drawing
// forms, as templates over the form; the form decides the drawing area, the
// cursor, the parameters and what a byte outside a sequence does.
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
// A byte outside any sequence.
void putWindowChar(Engine& e, std::uint8_t b);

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
// A byte outside any sequence; true when the page is full.
bool putPageChar(Engine& e, std::uint8_t b);
// Draws what the page form held back: characters first, then the rest of a
// pattern; true when the page filled up again.
bool drainPagePending(Engine& e);

// ------------------------------------------------- both forms, by template

template <Form F>
bool putFormChar(Engine& e, std::uint8_t b) {
  if constexpr (F == Form::Page) {
    return putPageChar(e, b);
  } else {
    putWindowChar(e, b);
    return false;
  }
}

template <Form F>
SequenceParams& formParams(InterpreterState& st) {
  if constexpr (F == Form::Page)
    return st.page;
  else
    return st.window;
}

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

// A byte inside ESC [ ...
template <Form F>
bool sequenceByte(Engine& e, std::uint8_t b);
// The byte after ^V.
template <Form F>
bool avatarCommandByte(Engine& e, std::uint8_t c);
// An Avatar command whose arguments are all in.
template <Form F>
bool runAvatar(Engine& e);
// The ^V ^Y pattern repeat once its count is in (escState already idle).
template <Form F>
bool runPatternRepeat(Engine& e, std::string_view pattern, int count);

// A byte of an Avatar code being collected (avatarCount not 0).
template <Form F>
bool avatarByte(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  if (st.avatarCount == kAvatarCommandAwaited) {
    st.avatarCount = 0;
    return avatarCommandByte<F>(e, b);
  }
  if (st.avatarArgLength < static_cast<std::int16_t>(st.avatarArgs.size()))
    st.avatarArgs[static_cast<std::size_t>(st.avatarArgLength++)] = b;
  if (st.avatarArgLength >= st.avatarCount) {
    st.avatarCount = 0;
    return runAvatar<F>(e);
  }
  return false;
}

// One byte through the state machine both forms share: idle, ESC seen, or
// inside a sequence, where ANSI music is skipped and Avatar codes are
// collected. True when the page form's page is full.
template <Form F>
bool step(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  switch (st.escState) {
    case EscState::Idle: return putFormChar<F>(e, b);
    case EscState::EscSeen:
      return afterEscape(st.escState, formParams<F>(st), b) && putFormChar<F>(e, b);
    case EscState::InSequence: break;
  }
  if (st.musicState != MusicState::None)
    return musicByte(st.musicState, st.escState, b) && putFormChar<F>(e, b);
  if (st.avatarCount != 0) return avatarByte<F>(e, b);
  return sequenceByte<F>(e, b);
}

}  // namespace vorlan
