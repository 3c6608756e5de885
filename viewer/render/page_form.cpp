// The page form of the interpreter, as the scroll-back review feeds it: a
// fixed 80x24 page (rows 1-24 of video page 0) with a cursor of its own, no
// per-character wait and no insert mode. Output that passes below row 24
// answers "page full"; what a repeat still had to draw then is held back and
// drawn first on the next page, before the input that waited behind it.
#include <algorithm>

#include "viewer/render/art_feed.h"
#include "viewer/render/art_tokens.h"
#include "viewer/render/interpreter_forms.h"

namespace vorlan {
namespace {

// One byte through the reader onto the page; true when the page is full.
bool pageStep(Engine& e, std::uint8_t b) {
  PageSurface surface{e};
  const char c = static_cast<char>(b);
  return readTokens(surface, e.interpreter, nullptr, std::string_view(&c, 1)).stop ==
         ReadStop::Full;
}

// All held-back output, then the input that waited behind it.
bool drainAll(Engine& e) {
  InterpreterState& st = e.interpreter;
  for (;;) {
    if (drainPagePending(e)) return true;
    if (st.heldPos >= st.heldInput.size()) {
      st.heldInput.clear();
      st.heldPos = 0;
      return false;
    }
    auto b = static_cast<std::uint8_t>(st.heldInput[st.heldPos++]);
    if (pageStep(e, b)) return true;
  }
}

// Row 24 passed: the cursor stays on it and the page is full.
bool pageNewLine(InterpreterState& st) {
  if (++st.pageRow > kPageRows) {
    st.pageRow = kPageRows;
    return true;
  }
  return false;
}

}  // namespace

bool drawPageCell(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  putCell(e.machine, e.screen, cellAt(kPageArea, st.pageCol, st.pageRow), b, attributeByte(e));
  if (++st.pageCol > kPageCols) {
    st.pageCol = 1;
    return pageNewLine(st);
  }
  return false;
}

void clearPage(Engine& e) {
  fillRect(e, kPageArea, 1, 1, kPageCols, kPageRows, ' ', kBlankAttribute);
  e.interpreter.pageCol = 1;
  e.interpreter.pageRow = 1;
}

bool putPageChar(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  switch (b) {
    case ctl::Bell: ringBell(e.machine); return false;
    case ctl::FormFeed:
      e.screen.attribute = kBlankAttribute;
      clearPage(e);
      return false;
    case ctl::CarriageReturn: st.pageCol = 1; return false;
    case ctl::LineFeed: return pageNewLine(st);
    case ctl::Backspace:
      if (st.pageCol > 1) {
        --st.pageCol;
        putCell(e.machine, e.screen, cellAt(kPageArea, st.pageCol, st.pageRow), ' ',
                attributeByte(e));
      }
      return false;
    case ctl::Tab:
      st.pageCol = static_cast<std::int16_t>(nextTabColumn(st.pageCol, kPageCols));
      return false;
    default: return false;
  }
}

bool PageSurface::text(std::string_view run, std::size_t) {
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (drawPageCell(e, static_cast<std::uint8_t>(run[i]))) {
      // The rest of the run waits for the next page, before anything after it.
      InterpreterState& st = e.interpreter;
      st.pendingDraw.insert(st.pendingDrawPos, run.substr(i + 1));
      return true;
    }
  }
  return false;
}

bool drainPagePending(Engine& e) {
  InterpreterState& st = e.interpreter;
  RepeatDepth depth(st);
  for (;;) {
    while (st.pendingDrawPos < st.pendingDraw.size()) {
      auto ch = static_cast<std::uint8_t>(st.pendingDraw[st.pendingDrawPos++]);
      if (drawPageCell(e, ch)) return true;
    }
    st.pendingDraw.clear();
    st.pendingDrawPos = 0;
    if (st.pendingRepeats <= 0) break;
    if (st.pendingPos >= st.pendingPattern.size()) {
      st.pendingPos = 0;
      if (--st.pendingRepeats <= 0) break;
      continue;
    }
    auto b = static_cast<std::uint8_t>(st.pendingPattern[st.pendingPos++]);
    if (pageStep(e, b)) {
      // A page filled by the very last byte leaves nothing pending.
      if (st.pendingPos >= st.pendingPattern.size() && st.pendingRepeats == 1 &&
          st.pendingDrawPos >= st.pendingDraw.size()) {
        st.pendingRepeats = 0;
        st.pendingPattern.clear();
        st.pendingPos = 0;
      }
      return true;
    }
  }
  st.pendingRepeats = 0;
  st.pendingPattern.clear();
  st.pendingPos = 0;
  return false;
}

bool feedPageByte(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  clampCursor(st.pageCol, st.pageRow);
  if (pagePending(st) && drainAll(e)) {
    st.heldInput.push_back(static_cast<char>(b));
    return true;
  }
  return pageStep(e, b);
}

bool flushPagePending(Engine& e) {
  if (!pagePending(e.interpreter)) return false;
  clampCursor(e.interpreter.pageCol, e.interpreter.pageRow);
  return drainAll(e);
}

bool pagePending(const InterpreterState& st) {
  return st.pendingDrawPos < st.pendingDraw.size() || st.pendingRepeats > 0 ||
         st.heldPos < st.heldInput.size();
}

void dropPagePending(InterpreterState& st) {
  st.pendingDraw.clear();
  st.pendingDrawPos = 0;
  st.pendingPattern.clear();
  st.pendingPos = 0;
  st.pendingRepeats = 0;
  st.heldInput.clear();
  st.heldPos = 0;
}

}  // namespace vorlan

namespace vorlan {

ReadResult readPageArt(Engine& e, LineRule& rule, std::string_view bytes) {
  clampCursor(e.interpreter.pageCol, e.interpreter.pageRow);
  return readArtOn<PageSurface>(e, rule, bytes);
}

bool endPageArt(Engine& e, LineRule& rule) { return endArtOn<PageSurface>(e, rule); }

bool collectingPageArt(const Engine& e) {
  return tokens::collecting(e.interpreter, e.interpreter.escState);
}

}  // namespace vorlan
