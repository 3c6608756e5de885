// The window form of the interpreter: it draws at the text screen's cursor
// inside its window, scrolls the window at the bottom edge, waits the pacing
// before each drawn character and applies Avatar insert mode. feedText is
// its entry for whole texts: it takes plain runs and sequence parameters in
// one go where that draws exactly what feeding byte by byte would.
#include <algorithm>

#include "viewer/console/console.h"
#include "viewer/render/interpreter_forms.h"

namespace vorlan {
namespace {

using ByteTable = std::array<bool, 256>;

// Bytes that putWindowChar does something other than draw, with Avatar
// codes on and off.
constexpr ByteTable actingBytes(bool avatarCodes) {
  ByteTable t{};
  for (std::uint8_t b : {ctl::Bell, ctl::Backspace, ctl::Tab, ctl::LineFeed, ctl::FormFeed,
                         ctl::CarriageReturn, ctl::Escape})
    t[b] = true;
  t[ctl::AvatarLead] = t[ctl::RepeatLead] = avatarCodes;
  return t;
}
constexpr ByteTable kActsWithAvatar = actingBytes(true);
constexpr ByteTable kActsWithoutAvatar = actingBytes(false);

const ByteTable& actsOutsideSequence(const InterpreterState& st) {
  return st.avatarCodes ? kActsWithAvatar : kActsWithoutAvatar;
}

// Draws a run of plain characters of `text` from `i` up to the window's
// right edge in one go, exactly as drawing them one by one would; returns
// how many were drawn (0 when the run must go byte by byte).
std::size_t drawPlainRun(Engine& e, std::string_view text, std::size_t i) {
  TextScreen& s = e.screen;
  const ByteTable& acts = actsOutsideSequence(e.interpreter);
  std::size_t room =
      s.winRight >= s.cursorCol ? static_cast<std::size_t>(s.winRight - s.cursorCol) + 1 : 1;
  std::size_t j = i;
  std::size_t limit = std::min(text.size(), i + room);
  while (j < limit && !acts[static_cast<std::uint8_t>(text[j])]) ++j;
  std::size_t count = j - i;
  if (count == 0) return 0;
  std::uint32_t size = 0;
  std::uint8_t* mem = screenCells(e.machine, s, size);
  if (!mem || s.cellOffset < 0 || static_cast<std::uint64_t>(s.cellOffset) + 2 * count > size)
    return 0;
  std::uint8_t* cell = mem + s.cellOffset;
  const auto attr = attributeByte(e);
  for (std::size_t k = 0; k < count; ++k) {
    cell[2 * k] = static_cast<std::uint8_t>(text[i + k]);
    cell[2 * k + 1] = attr;
  }
  platform::touchVideo(e.machine);
  s.cellOffset += static_cast<std::int32_t>(2 * count);
  s.cursorCol = static_cast<std::int16_t>(s.cursorCol + count);
  if (s.cursorCol > s.winRight) wrapPastRightEdge(e);
  return count;
}

// A drawn character: the per-character wait and insert mode, then the cell.
void drawWindowChar(Engine& e, std::uint8_t b) {
  TextScreen& s = e.screen;
  if (int wait = pacingUnits(e.interpreter); wait > 0) retraceDelay(e.machine, wait);
  if (e.interpreter.insertMode) {
    // The row from the cursor moves right; the cell before the last column
    // is lost and the last column stays as it is.
    moveCells(e, s.cellOffset, s.cellOffset + 2, s.winRight - 1 - s.cursorCol);
  }
  drawWindowCell(e, b);
}

// Whether the pacing would wait before a character, asked at most once per
// text: nothing that feeding a text does changes it (the viewer's keys,
// which do, are read between texts). Characters drawn one by one still ask
// for themselves.
struct PacingAnswer {
  enum { NotAsked, Waits, DoesNotWait } answer = NotAsked;
  bool waits(const InterpreterState& st) {
    if (answer == NotAsked) answer = pacingUnits(st) > 0 ? Waits : DoesNotWait;
    return answer == Waits;
  }
};

// Plain text outside any sequence, with no wait or insert mode to apply,
// can be drawn a run at a time.
bool plainRunMayStart(const InterpreterState& st, std::uint8_t b, PacingAnswer& pacing) {
  return !actsOutsideSequence(st)[b] && !st.insertMode && !pacing.waits(st);
}

}  // namespace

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

void putWindowChar(Engine& e, std::uint8_t b) {
  TextScreen& s = e.screen;
  InterpreterState& st = e.interpreter;
  if (!st.avatarCodes && (b == ctl::AvatarLead || b == ctl::RepeatLead)) {
    drawWindowChar(e, b);
    return;
  }
  switch (b) {
    case ctl::AvatarLead:
      st.avatarCount = kAvatarCommandAwaited;
      st.avatarArgLength = 0;
      st.escState = EscState::InSequence;
      return;
    case ctl::RepeatLead:
      st.avatarCount = 2;
      st.avatarArgLength = 0;
      st.avatarCommand = AvatarCommand::RepeatChar;
      st.escState = EscState::InSequence;
      return;
    case ctl::FormFeed:
      s.attribute = kBlankAttribute;
      clearWindow(e.machine, s);
      return;
    case ctl::Escape:
      st.escState = EscState::EscSeen;
      st.avatarCount = 0;
      return;
    case ctl::CarriageReturn:
      s.cursorCol = s.winLeft;
      placeCursor(e.machine, s);
      return;
    case ctl::LineFeed:
      windowNewLine(e);
      placeCursor(e.machine, s);
      return;
    case ctl::Backspace:
      if (s.cursorCol > s.winLeft) {
        --s.cursorCol;
        placeCursor(e.machine, s);
        putCell(e.machine, s, s.cellOffset, ' ', attributeByte(e));
      }
      return;
    case ctl::Tab:
      s.cursorCol = static_cast<std::int16_t>(std::min<int>(8 * (s.cursorCol / 8) + 8, s.winRight));
      placeCursor(e.machine, s);
      return;
    case ctl::Bell: ringBell(e.machine); return;
    default: drawWindowChar(e, b);
  }
}

void feedByte(Engine& e, std::uint8_t b) { step<Form::Window>(e, b); }

void feedText(Engine& e, std::string_view text) {
  InterpreterState& st = e.interpreter;
  PacingAnswer pacing;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (st.escState == EscState::Idle) {
      if (plainRunMayStart(st, b, pacing)) {
        if (std::size_t drawn = drawPlainRun(e, text, i)) {
          i += drawn;
          continue;
        }
      }
    } else if (st.escState == EscState::InSequence && st.musicState == MusicState::None &&
               st.avatarCount == 0) {
      // Parameter digits and separators, the bulk of a sequence.
      if (parameterByte(st.window, b) == ParamByte::Taken) {
        ++i;
        continue;
      }
    }
    step<Form::Window>(e, b);
    ++i;
  }
}

}  // namespace vorlan
