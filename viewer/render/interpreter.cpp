#include "viewer/render/interpreter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "viewer/console/console.h"
#include "viewer/render/engine.h"

namespace vorlan {
namespace {

using platform::Machine;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kAvatarLead = 0x16;  // ^V
constexpr std::uint8_t kRepeatLead = 0x19;  // ^Y
constexpr std::uint8_t kMusicEnd = 0x0E;
constexpr int kPageRows = 24;
constexpr int kPageCols = 80;
constexpr int kPageStride = 160;

// A bounded number of expansion steps, so that a pattern built to expand
// again and again costs little even below the length limit.
constexpr int kMaxExpansionSteps = 1024;

// A drawing area: the window, or the fixed page of the page form.
struct Area {
  int left, top, right, bottom;
  std::int64_t base;
  int stride;
};

Area windowArea(const TextScreen& s) {
  return {s.winLeft, s.winTop, s.winRight, s.winBottom, s.pageOffset, s.rowStride};
}
constexpr Area kPageArea{1, 1, kPageCols, kPageRows, 0, kPageStride};

std::int64_t cellAt(const Area& a, int col, int row) {
  return a.base + static_cast<std::int64_t>(row - 1) * a.stride + static_cast<std::int64_t>(col - 1) * 2;
}

void clampToArea(const Area& a, std::int16_t& col, std::int16_t& row) {
  if (col > a.right) col = static_cast<std::int16_t>(a.right);
  if (col < a.left) col = static_cast<std::int16_t>(a.left);
  if (row > a.bottom) row = static_cast<std::int16_t>(a.bottom);
  if (row < a.top) row = static_cast<std::int16_t>(a.top);
}

void fillRect(Engine& e, const Area& a, int col1, int row1, int col2, int row2, std::uint8_t ch,
              std::uint8_t attr) {
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) putCell(e.machine, e.screen, cellAt(a, c, r), ch, attr);
}

// Moves `cells` cells of memory from one offset to another (overlap allowed);
// nothing happens unless both ranges lie in the memory.
void moveCells(Engine& e, std::int64_t from, std::int64_t to, int cells) {
  if (cells <= 0) return;
  std::uint32_t size = 0;
  std::uint8_t* mem = screenCells(e.machine, e.screen, size);
  std::int64_t bytes = static_cast<std::int64_t>(cells) * 2;
  if (!mem || from < 0 || to < 0 || from + bytes > size || to + bytes > size) return;
  std::memmove(mem + to, mem + from, static_cast<std::size_t>(bytes));
  platform::touchVideo(e.machine);
}

std::uint8_t attributeByte(const Engine& e) { return static_cast<std::uint8_t>(e.screen.attribute); }

void beep(Machine& m) { platform::playTone(m, 3140.0, 1.25 / platform::kTicksPerSecond); }

void resetParams(SequenceParams& p) {
  p.params.fill(1);
  p.paramCount = 0;
  p.paramValue = 0;
  p.paramPresent = false;
}

// A parameter with no digits takes no slot; beyond the tenth they are dropped.
void storeParam(SequenceParams& p) {
  if (p.paramCount < 10 && p.paramPresent) p.params[static_cast<std::size_t>(p.paramCount++)] = p.paramValue;
  p.paramValue = 0;
  p.paramPresent = false;
}

int countParam(std::int16_t v) { return v == 0 ? 1 : v; }

void applySgr(Engine& e, SequenceParams& p) {
  storeParam(p);
  if (p.paramCount == 0) {
    p.params[0] = 0;
    p.paramCount = 1;
  }
  e.screen.attribute = sgrAttribute(e.screen.attribute, p, e.screen.monochrome, e.screen.colourMap);
}

// Counts a repeat running inside a repeat, even when a wait ends the program.
struct RepeatDepth {
  explicit RepeatDepth(InterpreterState& s) : state(s) { ++state.repeatDepth; }
  ~RepeatDepth() { --state.repeatDepth; }
  InterpreterState& state;
};

// ---------------------------------------------------------------- window form

void windowNewLine(Engine& e) {
  TextScreen& s = e.screen;
  if (++s.cursorRow > s.winBottom) {
    s.cursorRow = s.winBottom;
    scrollWindowUp(e.machine, s);
  }
}

// Draws one character at the cursor. `full` adds the per-character delay and
// insert mode, which repeats leave out.
inline void drawWindowCell(Engine& e, std::uint8_t b, bool full) {
  TextScreen& s = e.screen;
  if (full) {
    if (e.settings.delay > 1 && e.settings.viewingActive == 1)
      retraceDelay(e.machine, e.settings.delay - 1);
    if (e.interpreter.insertMode) {
      // The row from the cursor moves right; the cell before the last column
      // is lost and the last column stays as it is.
      moveCells(e, s.cellOffset, s.cellOffset + 2, s.winRight - 1 - s.cursorCol);
    }
  }
  putCell(e.machine, s, s.cellOffset, b, attributeByte(e));
  s.cellOffset += 2;
  if (++s.cursorCol > s.winRight) {
    s.cursorCol = s.winLeft;
    windowNewLine(e);
    placeCursor(e.machine, s);
  }
}

bool windowStep(Engine& e, std::uint8_t b);

void putWindowChar(Engine& e, std::uint8_t b) {
  TextScreen& s = e.screen;
  InterpreterState& st = e.interpreter;
  switch (b) {
    case kAvatarLead:
      st.avatarCount = -1;
      st.avatarArgLength = 0;
      st.escState = 2;
      return;
    case kRepeatLead:
      st.avatarCount = 2;
      st.avatarArgLength = 0;
      st.avatarCommand = kAvatarRepeatChar;
      st.escState = 2;
      return;
    case 0x0C:
      s.attribute = kBlankAttribute;
      clearWindow(e.machine, s);
      return;
    case kEsc:
      st.escState = 1;
      st.avatarCount = 0;
      return;
    case 0x0D:
      s.cursorCol = s.winLeft;
      placeCursor(e.machine, s);
      return;
    case 0x0A:
      windowNewLine(e);
      placeCursor(e.machine, s);
      return;
    case 0x08:
      if (s.cursorCol > s.winLeft) {
        --s.cursorCol;
        placeCursor(e.machine, s);
        putCell(e.machine, s, s.cellOffset, ' ', attributeByte(e));
      }
      return;
    case 0x09:
      s.cursorCol = static_cast<std::int16_t>(std::min<int>(8 * (s.cursorCol / 8) + 8, s.winRight));
      placeCursor(e.machine, s);
      return;
    case 0x07:
      beep(e.machine);
      return;
    default:
      drawWindowCell(e, b, true);
  }
}

// ------------------------------------------------------------------ page form

// Draws at the page cursor; true when the output passed below row 24.
bool drawPageCell(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  putCell(e.machine, e.screen, cellAt(kPageArea, st.pageCol, st.pageRow), b, attributeByte(e));
  if (++st.pageCol > kPageCols) {
    st.pageCol = 1;
    if (++st.pageRow > kPageRows) {
      st.pageRow = kPageRows;
      return true;
    }
  }
  return false;
}

void clearPage(Engine& e) {
  fillRect(e, kPageArea, 1, 1, kPageCols, kPageRows, ' ', kBlankAttribute);
  e.interpreter.pageCol = 1;
  e.interpreter.pageRow = 1;
}

bool putPageCharImpl(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  switch (b) {
    case kAvatarLead:
    case kRepeatLead:
    case kEsc:
      putWindowChar(e, b);  // only state changes, no drawing
      return false;
    case 0x07:
      beep(e.machine);
      return false;
    case 0x0C:
      e.screen.attribute = kBlankAttribute;
      clearPage(e);
      return false;
    case 0x0D:
      st.pageCol = 1;
      return false;
    case 0x0A:
      if (++st.pageRow > kPageRows) {
        st.pageRow = kPageRows;
        return true;
      }
      return false;
    case 0x08:
      if (st.pageCol > 1) {
        --st.pageCol;
        putCell(e.machine, e.screen, cellAt(kPageArea, st.pageCol, st.pageRow), ' ', attributeByte(e));
      }
      return false;
    case 0x09:
      st.pageCol = static_cast<std::int16_t>(std::min(8 * (st.pageCol / 8) + 8, kPageCols));
      return false;
    default:
      return drawPageCell(e, b);
  }
}

bool pageStep(Engine& e, std::uint8_t b);

// ------------------------------------------------------------ shared machine

template <bool Page>
bool putAny(Engine& e, std::uint8_t b) {
  if constexpr (Page) {
    return putPageCharImpl(e, b);
  } else {
    putWindowChar(e, b);
    return false;
  }
}

template <bool Page>
SequenceParams& formParams(InterpreterState& st) {
  if constexpr (Page) return st.page;
  else return st.window;
}

template <bool Page>
Area formArea(const Engine& e) {
  if constexpr (Page) return kPageArea;
  else return windowArea(e.screen);
}

template <bool Page>
std::int16_t& cursorCol(Engine& e) {
  if constexpr (Page) return e.interpreter.pageCol;
  else return e.screen.cursorCol;
}

template <bool Page>
std::int16_t& cursorRow(Engine& e) {
  if constexpr (Page) return e.interpreter.pageRow;
  else return e.screen.cursorRow;
}

template <bool Page>
void settleCursor(Engine& e) {
  if constexpr (!Page) placeCursor(e.machine, e.screen);
}

template <bool Page>
bool sequenceByte(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  SequenceParams& p = formParams<Page>(st);
  if (b == 'M') {
    st.musicState = 1;
    return false;
  }
  if (b >= '0' && b <= '9') {
    if (p.paramValue < 199) {
      p.paramValue = static_cast<std::int16_t>(p.paramValue * 10 + (b - '0'));
      p.paramPresent = true;
      return false;
    }
    st.escState = 0;
    return putAny<Page>(e, b);
  }
  if (b == ';') {
    storeParam(p);
    return false;
  }
  const Area a = formArea<Page>(e);
  std::int16_t& col = cursorCol<Page>(e);
  std::int16_t& row = cursorRow<Page>(e);
  switch (b) {
    case 'H':
    case 'f':
      storeParam(p);
      row = static_cast<std::int16_t>(std::min(countParam(p.params[0]) + a.top - 1, a.bottom));
      col = static_cast<std::int16_t>(std::min(countParam(p.params[1]) + a.left - 1, a.right));
      settleCursor<Page>(e);
      break;
    case 'A':
      storeParam(p);
      row = static_cast<std::int16_t>(std::max(row - countParam(p.params[0]), a.top));
      settleCursor<Page>(e);
      break;
    case 'B':
      storeParam(p);
      row = static_cast<std::int16_t>(std::min(row + countParam(p.params[0]), a.bottom));
      settleCursor<Page>(e);
      break;
    case 'C':
      storeParam(p);
      col = static_cast<std::int16_t>(std::min(col + countParam(p.params[0]), a.right));
      settleCursor<Page>(e);
      break;
    case 'D':
      storeParam(p);
      col = static_cast<std::int16_t>(std::max(col - countParam(p.params[0]), a.left));
      settleCursor<Page>(e);
      break;
    case 's':
      e.screen.savedCol = col;
      e.screen.savedRow = row;
      break;
    case 'u':
      col = e.screen.savedCol;
      row = e.screen.savedRow;
      // A position saved by another form or window must not lead outside
      // this one.
      clampToArea(a, col, row);
      settleCursor<Page>(e);
      break;
    case 'J':
      if constexpr (Page) clearPage(e);
      else clearWindow(e.machine, e.screen);
      break;
    case 'K':
      fillRect(e, a, col, row, a.right, row, ' ', attributeByte(e));
      break;
    case 'm':
      applySgr(e, p);
      break;
    case 'n':
      if constexpr (!Page) {
        // A cursor position report has no peer to go to: keep the last one
        // and go on viewing.
        char report[32];
        std::snprintf(report, sizeof report, "\x1b[%02d;%02dR", e.screen.cursorRow, e.screen.cursorCol);
        st.positionReport = report;
      }
      break;
    default:
      st.escState = 0;
      return putAny<Page>(e, b);
  }
  st.escState = 0;
  return false;
}

template <bool Page>
bool step(Engine& e, std::uint8_t b);

// The nested repeat's pattern drawn as it stands, once, without expanding.
template <bool Page>
bool drawAsItStands(Engine& e, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto ch = static_cast<std::uint8_t>(bytes[i]);
    if constexpr (Page) {
      if (drawPageCell(e, ch)) {
        InterpreterState& st = e.interpreter;
        st.pendingDraw.insert(st.pendingDrawPos, bytes.substr(i + 1));
        return true;
      }
    } else {
      drawWindowCell(e, ch, false);
    }
  }
  return false;
}

bool drainPagePending(Engine& e);

template <bool Page>
bool repeatPattern(Engine& e, std::string_view pattern, int count) {
  InterpreterState& st = e.interpreter;
  if (count <= 0) return false;
  if (st.repeatDepth > 0) return drawAsItStands<Page>(e, pattern);
  std::string& expanded = Page ? st.pendingPattern : st.windowExpansion;
  expanded = expandPattern(pattern);
  if (expanded.empty()) return false;
  if (expanded.size() * static_cast<std::size_t>(count) > kMaxRepeatOutput)
    count = static_cast<int>(std::max<std::size_t>(1, kMaxRepeatOutput / expanded.size()));
  if constexpr (Page) {
    st.pendingPos = 0;
    st.pendingRepeats = count;
    return drainPagePending(e);
  } else {
    RepeatDepth depth(st);
    for (int k = 0; k < count; ++k)
      for (char c : st.windowExpansion) windowStep(e, static_cast<std::uint8_t>(c));
    return false;
  }
}

template <bool Page>
bool repeatChar(Engine& e, std::uint8_t ch, int count) {
  for (int i = 0; i < count; ++i) {
    if constexpr (Page) {
      if (drawPageCell(e, ch)) {
        InterpreterState& st = e.interpreter;
        st.pendingDraw.insert(st.pendingDrawPos, static_cast<std::size_t>(count - i - 1),
                              static_cast<char>(ch));
        return true;
      }
    } else {
      drawWindowCell(e, ch, false);
    }
  }
  settleCursor<Page>(e);
  return false;
}

template <bool Page>
bool avatarCommandByte(Engine& e, std::uint8_t c) {
  InterpreterState& st = e.interpreter;
  TextScreen& s = e.screen;
  const Area a = formArea<Page>(e);
  std::int16_t& col = cursorCol<Page>(e);
  std::int16_t& row = cursorRow<Page>(e);
  auto collect = [&](int n, int command) {
    st.avatarCount = static_cast<std::int16_t>(n);
    st.avatarCommand = static_cast<std::int16_t>(command);
    st.avatarArgLength = 0;
  };
  if ((c >= 0x01 && c <= 0x08) || (c >= 0x0A && c <= 0x0E)) st.insertMode = false;
  switch (c) {
    case 0x01: collect(1, 1); return false;
    case 0x08: collect(2, 8); return false;
    case 0x0A: collect(5, 0x0A); return false;
    case 0x0B: collect(5, 0x0B); return false;
    case 0x0C: collect(3, 0x0C); return false;
    case 0x0D: collect(4, 0x0D); return false;
    case kRepeatLead: collect(1, kAvatarPatternLength); return false;
    case 0x02: s.attribute = static_cast<std::int16_t>(s.attribute | 0x80); break;
    case 0x03: row = static_cast<std::int16_t>(std::max(row - 1, a.top)); settleCursor<Page>(e); break;
    case 0x04: row = static_cast<std::int16_t>(std::min(row + 1, a.bottom)); settleCursor<Page>(e); break;
    case 0x05: col = static_cast<std::int16_t>(std::max(col - 1, a.left)); settleCursor<Page>(e); break;
    case 0x06: col = static_cast<std::int16_t>(std::min(col + 1, a.right)); settleCursor<Page>(e); break;
    case 0x07:
      fillRect(e, a, col, row, a.right, row, ' ', attributeByte(e));
      settleCursor<Page>(e);
      break;
    case 0x09:
      if constexpr (!Page) st.insertMode = true;
      break;
    case 0x0E:
      moveCells(e, cellAt(a, col + 1, row), cellAt(a, col, row), a.right - col);
      fillRect(e, a, a.right, row, a.right, row, ' ', attributeByte(e));
      settleCursor<Page>(e);
      break;
    default:
      // Not a command: the ^V is dropped and the byte drawn.
      st.escState = 0;
      return putAny<Page>(e, c);
  }
  st.escState = 0;
  return false;
}

template <bool Page>
bool runAvatar(Engine& e) {
  InterpreterState& st = e.interpreter;
  TextScreen& s = e.screen;
  const Area a = formArea<Page>(e);
  std::int16_t& col = cursorCol<Page>(e);
  std::int16_t& row = cursorRow<Page>(e);
  const auto& arg = st.avatarArgs;
  switch (st.avatarCommand) {
    case kAvatarRepeatChar:
      st.escState = 0;
      return repeatChar<Page>(e, arg[0], arg[1]);
    case 1:
      s.attribute = arg[0];
      settleCursor<Page>(e);
      break;
    case 8:
      col = arg[1];
      row = arg[0];
      clampToArea(a, col, row);
      settleCursor<Page>(e);
      break;
    case 0x0A:
    case 0x0B: {
      std::int16_t c1 = arg[2], r1 = arg[1], c2 = arg[4], r2 = arg[3];
      clampToArea(a, c1, r1);
      clampToArea(a, c2, r2);
      bool up = st.avatarCommand == 0x0A;
      if constexpr (Page) {
        std::uint32_t size = 0;
        std::uint8_t* mem = screenCells(e.machine, s, size);
        platform::scrollCells(mem, size, 0, kPageStride, up, arg[0], attributeByte(e), r1 - 1,
                              c1 - 1, r2 - 1, c2 - 1);
        platform::touchVideo(e.machine);
      } else {
        scrollArea(e.machine, s, up ? 0 : 1, r1, c1, r2, c2, arg[0], s.attribute);
      }
      settleCursor<Page>(e);
      break;
    }
    case 0x0C: {
      std::int16_t c2 = static_cast<std::int16_t>(col + arg[2]);
      std::int16_t r2 = static_cast<std::int16_t>(row + arg[1]);
      clampToArea(a, c2, r2);
      if constexpr (Page) fillRect(e, a, col, row, c2, r2, ' ', arg[0]);
      else scrollArea(e.machine, s, 0, row, col, r2, c2, 0, arg[0]);
      settleCursor<Page>(e);
      break;
    }
    case 0x0D: {
      std::int16_t c2 = static_cast<std::int16_t>(col + arg[3]);
      std::int16_t r2 = static_cast<std::int16_t>(row + arg[2]);
      clampToArea(a, c2, r2);
      fillRect(e, a, col, row, c2, r2, arg[1], arg[0]);
      settleCursor<Page>(e);
      break;
    }
    case kAvatarPatternLength:
      // A length of 0 ends the collection here and leaves escState at 2.
      st.avatarCount = arg[0];
      st.avatarArgLength = 0;
      st.avatarCommand = kAvatarPatternBytes;
      return false;
    case kAvatarPatternBytes:
      std::copy_n(arg.begin(), st.avatarArgLength, st.avatarPattern.begin());
      st.avatarPatternLength = st.avatarArgLength;
      st.avatarArgLength = 0;
      st.avatarCount = 1;
      st.avatarCommand = kAvatarPatternCount;
      return false;
    case kAvatarPatternCount: {
      st.escState = 0;
      // Taken out (and emptied) before it is fed, so that a pattern collected
      // while it runs is not lost.
      std::string pattern(reinterpret_cast<const char*>(st.avatarPattern.data()),
                          static_cast<std::size_t>(st.avatarPatternLength));
      st.avatarPatternLength = 0;
      bool full = repeatPattern<Page>(e, pattern, arg[0]);
      settleCursor<Page>(e);
      return full;
    }
    default:
      break;
  }
  st.escState = 0;
  return false;
}

template <bool Page>
bool avatarByte(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  if (st.avatarCount < 0) {
    st.avatarCount = 0;
    return avatarCommandByte<Page>(e, b);
  }
  if (st.avatarArgLength < static_cast<std::int16_t>(st.avatarArgs.size()))
    st.avatarArgs[static_cast<std::size_t>(st.avatarArgLength++)] = b;
  if (st.avatarArgLength >= st.avatarCount) {
    st.avatarCount = 0;
    return runAvatar<Page>(e);
  }
  return false;
}

template <bool Page>
bool step(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  if (st.escState == 0) return putAny<Page>(e, b);
  if (st.escState == 1) {
    if (b == '[') {
      st.escState = 2;
      resetParams(formParams<Page>(st));
      return false;
    }
    st.escState = 0;  // the ESC is dropped
    return putAny<Page>(e, b);
  }
  if (st.musicState == 1) {
    if (b == 'F') {
      st.musicState = 2;
      return false;
    }
    st.musicState = 0;
    st.escState = 0;
    return putAny<Page>(e, b);
  }
  if (st.musicState == 2) {
    // Music text is skipped, never kept.
    if (b == kMusicEnd) {
      st.musicState = 0;
      st.escState = 0;
    } else if (b == kEsc) {
      st.musicState = 0;
      st.escState = 0;
      return putAny<Page>(e, b);
    }
    return false;
  }
  if (st.avatarCount != 0) return avatarByte<Page>(e, b);
  return sequenceByte<Page>(e, b);
}

bool windowStep(Engine& e, std::uint8_t b) { return step<false>(e, b); }
bool pageStep(Engine& e, std::uint8_t b) { return step<true>(e, b); }

// Draws what the page form held back: characters first, then the rest of
// a pattern; true when the page filled up again.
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

}  // namespace

std::int16_t sgrAttribute(std::int16_t attribute, const SequenceParams& params, bool monochrome,
                          const std::array<std::int16_t, 8>& colourMap) {
  int a = attribute & 0xFF;
  for (int i = 0; i < params.paramCount && i < 11; ++i) {
    int v = params.params[static_cast<std::size_t>(i)];
    if (v == 0) {
      a = kResetAttribute;
    } else if (v == 1) {
      a |= 0x08;
    } else if (v == 5) {
      a |= 0x80;
    } else if (v == 7) {
      // Colours swap; bright and blink stay where they are.
      a = (a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4);
    } else if (v >= 30 && v <= 37) {
      if (!monochrome) a = (a & 0xF8) | (colourMap[static_cast<std::size_t>(v - 30)] & 7);
    } else if (v >= 40 && v <= 47) {
      if (!monochrome) a = (a & 0x8F) | ((colourMap[static_cast<std::size_t>(v - 40)] & 7) << 4);
    }
  }
  return static_cast<std::int16_t>(a);
}

std::string expandPattern(std::string_view pattern) {
  std::string out(pattern);
  std::size_t i = 0;
  int steps = 0;
  while (i + 1 < out.size()) {
    if (static_cast<std::uint8_t>(out[i]) != kAvatarLead ||
        static_cast<std::uint8_t>(out[i + 1]) != kRepeatLead) {
      ++i;
      continue;
    }
    // ^V ^Y m Q(m bytes) k: a group that is not complete stays as it is.
    if (i + 2 >= out.size()) break;
    std::size_t m = static_cast<std::uint8_t>(out[i + 2]);
    if (i + 3 + m >= out.size()) {
      ++i;
      continue;
    }
    std::size_t k = static_cast<std::uint8_t>(out[i + 3 + m]);
    std::size_t grown = out.size() - (4 + m) + m * k;
    if (grown > kMaxExpandedPattern || ++steps > kMaxExpansionSteps) {
      // Too big (or too many steps): left as it stands.
      ++i;
      continue;
    }
    std::string replacement;
    replacement.reserve(m * k);
    for (std::size_t r = 0; r < k; ++r) replacement.append(out, i + 3, m);
    out.replace(i, 4 + m, replacement);
    // Scanning resumes at the first byte of the replacement.
  }
  return out;
}

void resetInterpreter(InterpreterState& state) {
  state.escState = 0;
  resetParams(state.window);
  resetParams(state.page);
  state.musicState = 0;
  state.avatarCount = 0;
  state.avatarCommand = 0;
  state.avatarArgLength = 0;
  state.avatarPatternLength = 0;
  state.insertMode = false;
  state.repeatDepth = 0;
  state.pendingDraw.clear();
  state.pendingDrawPos = 0;
  state.pendingPattern.clear();
  state.pendingPos = 0;
  state.pendingRepeats = 0;
  state.heldInput.clear();
  state.heldPos = 0;
}

void feedByte(Engine& e, std::uint8_t b) { step<false>(e, b); }

namespace {

// Bytes that putChar does something other than draw.
constexpr std::array<bool, 256> kActsOutsideSequence = [] {
  std::array<bool, 256> t{};
  for (int b : {0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, int{kAvatarLead}, int{kRepeatLead}, int{kEsc}})
    t[static_cast<std::size_t>(b)] = true;
  return t;
}();

// Draws a run of plain characters of `text` from `i` up to the window's
// right edge in one go, exactly as drawing them one by one would; returns
// how many were drawn (0 when the run must go byte by byte).
std::size_t drawPlainRun(Engine& e, std::string_view text, std::size_t i) {
  TextScreen& s = e.screen;
  std::size_t room = s.winRight >= s.cursorCol ? static_cast<std::size_t>(s.winRight - s.cursorCol) + 1 : 1;
  std::size_t j = i;
  std::size_t limit = std::min(text.size(), i + room);
  while (j < limit && !kActsOutsideSequence[static_cast<std::uint8_t>(text[j])]) ++j;
  std::size_t count = j - i;
  if (count == 0) return 0;
  std::uint32_t size = 0;
  std::uint8_t* mem = screenCells(e.machine, s, size);
  if (!mem || s.cellOffset < 0 || static_cast<std::uint64_t>(s.cellOffset) + 2 * count > size) return 0;
  std::uint8_t* cell = mem + s.cellOffset;
  const auto attr = attributeByte(e);
  for (std::size_t k = 0; k < count; ++k) {
    cell[2 * k] = static_cast<std::uint8_t>(text[i + k]);
    cell[2 * k + 1] = attr;
  }
  platform::touchVideo(e.machine);
  s.cellOffset += static_cast<std::int32_t>(2 * count);
  s.cursorCol = static_cast<std::int16_t>(s.cursorCol + count);
  if (s.cursorCol > s.winRight) {
    s.cursorCol = s.winLeft;
    windowNewLine(e);
    placeCursor(e.machine, s);
  }
  return count;
}

}  // namespace

void feedText(Engine& e, std::string_view text) {
  InterpreterState& st = e.interpreter;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (st.escState == 0) {
      // Plain text outside any sequence, with no delay or insert mode to
      // apply, is drawn a run at a time.
      if (!kActsOutsideSequence[b] && !st.insertMode &&
          !(e.settings.delay > 1 && e.settings.viewingActive == 1)) {
        if (std::size_t drawn = drawPlainRun(e, text, i)) {
          i += drawn;
          continue;
        }
      }
    } else if (st.escState == 2 && st.musicState == 0 && st.avatarCount == 0) {
      // Parameter digits and separators, the bulk of a sequence.
      SequenceParams& p = st.window;
      if (b >= '0' && b <= '9' && p.paramValue < 199) {
        p.paramValue = static_cast<std::int16_t>(p.paramValue * 10 + (b - '0'));
        p.paramPresent = true;
        ++i;
        continue;
      }
      if (b == ';') {
        storeParam(p);
        ++i;
        continue;
      }
    }
    step<false>(e, b);
    ++i;
  }
}

bool feedPageByte(Engine& e, std::uint8_t b) {
  InterpreterState& st = e.interpreter;
  clampCursor(st.pageCol, st.pageRow);
  if (pagePending(st) && drainAll(e)) {
    st.heldInput.push_back(static_cast<char>(b));
    return true;
  }
  return step<true>(e, b);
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

void putChar(Engine& e, std::uint8_t b) { putWindowChar(e, b); }
bool putPageChar(Engine& e, std::uint8_t b) { return putPageCharImpl(e, b); }

}  // namespace vorlan
