// The window form of the interpreter: it draws at the text screen's cursor
// inside its window, scrolls the window at the bottom edge, waits the pacing
// before each drawn character and applies Avatar insert mode. feedText is
// its entry for whole texts: it takes plain runs, whole sequences, line ends
// and the common Avatar codes in one go where that draws exactly what
// feeding byte by byte would.
#include <algorithm>

#include "viewer/console/console.h"
#include "viewer/render/byte_scan.h"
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

// What a byte outside any sequence does, for feedText: the ones it handles
// itself, and the rest (drawn, or left to step).
enum class ByteClass : std::uint8_t {
  Plain,
  Escape,
  Return,
  LineFeed,
  AvatarLead,
  RepeatLead,
  Other
};
using ByteClasses = std::array<ByteClass, 256>;

constexpr ByteClasses byteClasses(bool avatarCodes) {
  ByteClasses t{};
  const ByteTable acts = actingBytes(avatarCodes);
  for (int b = 0; b < 256; ++b) t[b] = acts[b] ? ByteClass::Other : ByteClass::Plain;
  t[ctl::Escape] = ByteClass::Escape;
  t[ctl::CarriageReturn] = ByteClass::Return;
  t[ctl::LineFeed] = ByteClass::LineFeed;
  if (avatarCodes) {
    t[ctl::AvatarLead] = ByteClass::AvatarLead;
    t[ctl::RepeatLead] = ByteClass::RepeatLead;
  }
  return t;
}
constexpr ByteClasses kClassesWithAvatar = byteClasses(true);
constexpr ByteClasses kClassesWithoutAvatar = byteClasses(false);

const ByteClasses& idleClasses(const InterpreterState& st) {
  return st.avatarCodes ? kClassesWithAvatar : kClassesWithoutAvatar;
}

// Draws a run of plain characters of `text` from `i` up to the window's
// right edge in one go, exactly as drawing them one by one would; returns
// how many were drawn (0 when the run must go byte by byte). Most of what
// art draws goes through here: it is kept inline in feedText's loop.
[[gnu::always_inline]] inline std::size_t drawPlainRun(Engine& e, std::string_view text,
                                                       std::size_t i) {
  TextScreen& s = e.screen;
  const ByteTable& acts = actsOutsideSequence(e.interpreter);
  std::size_t room =
      s.winRight >= s.cursorCol ? static_cast<std::size_t>(s.winRight - s.cursorCol) + 1 : 1;
  std::size_t limit = std::min(text.size(), i + room);
  std::size_t j = i;
  while ((j = skipToControlByte(text, j, limit)) < limit &&
         !acts[static_cast<std::uint8_t>(text[j])])
    ++j;
  std::size_t count = j - i;
  if (count == 0) return 0;
  std::uint32_t size = 0;
  std::uint8_t* mem = screenCells(e.machine, s, size);
  if (!mem || s.cellOffset < 0 || static_cast<std::uint64_t>(s.cellOffset) + 2 * count > size)
    return 0;
  reachCells(s, s.cellOffset + static_cast<std::int64_t>(2 * count));
  platform::copyRun(mem + s.cellOffset, mem + size, text.substr(i, count), text.size() - i,
                    attributeByte(e));
  platform::touchVideo(e.machine);
  s.cellOffset += static_cast<std::int32_t>(2 * count);
  s.cursorCol = static_cast<std::int16_t>(s.cursorCol + count);
  if (s.cursorCol > s.winRight) wrapPastRightEdge(e);
  return count;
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

// Whether the pacing would wait before a character, asked at most once per
// text: nothing that feeding a text does changes it (the viewer's keys,
// which do, are read between texts). Characters drawn one by one still ask
// for themselves.
struct PacingAnswer {
  enum { NotAsked, Waits, DoesNotWait } answer = NotAsked;
  bool waits(const InterpreterState& st) {
    if (answer == NotAsked) answer = pacingWait(st).any() ? Waits : DoesNotWait;
    return answer == Waits;
  }
};

// ^V or ^Y outside a sequence: the code's bytes are collected from here on.
void startAvatarCode(InterpreterState& st, std::uint8_t lead) {
  st.avatarArgLength = 0;
  st.escState = EscState::InSequence;
  if (lead == ctl::RepeatLead) {
    st.avatarCount = 2;
    st.avatarCommand = AvatarCommand::RepeatChar;
  } else {
    st.avatarCount = kAvatarCommandAwaited;
  }
}

// ^Y char count, all of it in: drawn, and the state left as collecting its
// bytes one by one leaves it.
void repeatCharCode(Engine& e, std::uint8_t ch, std::uint8_t count) {
  InterpreterState& st = e.interpreter;
  st.avatarArgs[0] = ch;
  st.avatarArgs[1] = count;
  st.avatarArgLength = 2;
  st.avatarCount = 0;
  st.avatarCommand = AvatarCommand::RepeatChar;
  st.escState = EscState::Idle;
  drawWindowCells(e, ch, count);
  placeCursor(e.machine, e.screen);
}

// ^V ^A attr, all of it in: the same.
void attributeCode(Engine& e, std::uint8_t attr) {
  InterpreterState& st = e.interpreter;
  st.insertMode = false;
  st.avatarCommand = AvatarCommand::SetAttribute;
  st.avatarArgs[0] = attr;
  st.avatarArgLength = 1;
  st.avatarCount = 0;
  st.escState = EscState::Idle;
  e.screen.attribute = attr;
  placeCursor(e.machine, e.screen);
}

// Characters of `text` that are all drawn, drawn as drawing them one by one
// would: in runs up to the right edge, each where the memory allows it.
void drawPlainText(Engine& e, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t drawn = drawPlainRun(e, text, i);
    if (drawn == 0) drawWindowCell(e, static_cast<std::uint8_t>(text[i]));
    i += std::max<std::size_t>(drawn, 1);
  }
}

// A pattern repeat whose pattern holds only characters that are drawn,
// drawn `count` times as feeding its expansion would draw it, where nothing
// waits before a character or pushes the row; false (with nothing done)
// for any other.
bool drawPlainPattern(Engine& e, std::string_view pattern, int count, PacingAnswer& pacing) {
  InterpreterState& st = e.interpreter;
  const ByteClasses& classes = idleClasses(st);
  if (count <= 0 || st.repeatDepth > 0 || st.insertMode || pacing.waits(st) ||
      !std::all_of(pattern.begin(), pattern.end(), [&](char c) {
        return classes[static_cast<std::uint8_t>(c)] == ByteClass::Plain;
      }))
    return false;
  // Its expansion is itself; it is drawn here without being fed, so the
  // expansion kept for feeding is not needed.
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
    for (int k = 0; k < count; ++k) drawPlainText(e, pattern);
  }
  placeCursor(e.machine, s);
  return true;
}

// The Avatar codes art is mostly made of, when the bytes after the lead
// (^Y char count, ^V ^A attr, ^V ^Y length pattern count) are all in
// `bytes`: drawn at once, leaving the state as feeding them one by one does.
// Returns the bytes taken (0 for any other code, which then goes byte by
// byte).
std::size_t feedWholeAvatarCode(Engine& e, std::string_view bytes, PacingAnswer& pacing) {
  InterpreterState& st = e.interpreter;
  if (bytes.size() < 2 || st.escState != EscState::InSequence ||
      st.musicState != MusicState::None || st.avatarArgLength != 0)
    return 0;
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  const auto second = static_cast<std::uint8_t>(bytes[1]);
  if (st.avatarCount == 2 && st.avatarCommand == AvatarCommand::RepeatChar) {
    repeatCharCode(e, first, second);
    return 2;
  }
  if (st.avatarCount == kAvatarCommandAwaited &&
      first == static_cast<std::uint8_t>(AvatarCommand::SetAttribute)) {
    attributeCode(e, second);
    return 2;
  }
  const std::size_t length = second;
  if (st.avatarCount == kAvatarCommandAwaited &&
      first == static_cast<std::uint8_t>(AvatarCommand::PatternRepeat) && length > 0 &&
      bytes.size() > 2 + length) {
    // The arguments as collected: the pattern's bytes, then the count over
    // the first of them.
    const std::string_view pattern = bytes.substr(2, length);
    const auto count = static_cast<std::uint8_t>(bytes[2 + length]);
    std::copy(pattern.begin(), pattern.end(), st.avatarArgs.begin());
    std::copy(pattern.begin(), pattern.end(), st.avatarPattern.begin());
    st.avatarArgs[0] = count;
    st.avatarArgLength = 1;
    st.avatarPatternLength = 0;
    st.avatarCommand = AvatarCommand::PatternCount;
    st.avatarCount = 0;
    st.escState = EscState::Idle;
    if (!drawPlainPattern(e, pattern, count, pacing))
      runPatternRepeat<Form::Window>(e, pattern, count);
    return 3 + length;
  }
  return 0;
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

void putWindowChar(Engine& e, std::uint8_t b) {
  TextScreen& s = e.screen;
  InterpreterState& st = e.interpreter;
  if (!st.avatarCodes && (b == ctl::AvatarLead || b == ctl::RepeatLead)) {
    drawWindowChar(e, b);
    return;
  }
  switch (b) {
    case ctl::AvatarLead:
    case ctl::RepeatLead: startAvatarCode(st, b); return;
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
  TextScreen& s = e.screen;
  const ByteClasses& classes = idleClasses(st);
  PacingAnswer pacing;
  std::size_t i = 0;
  // The bytes art is mostly made of are handled here as step would handle
  // them; every other byte goes through step.
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    switch (st.escState) {
      case EscState::Idle:
        switch (classes[b]) {
          case ByteClass::Plain:
            if (!st.insertMode && !pacing.waits(st)) {
              if (std::size_t drawn = drawPlainRun(e, text, i)) {
                i += drawn;
                continue;
              }
            }
            break;
          case ByteClass::Escape:
            st.escState = EscState::EscSeen;
            st.avatarCount = 0;
            ++i;
            if (i < text.size() && text[i] == '[') {
              // Most sequences come whole: their parameters at once, and
              // most are colour changes.
              st.escState = EscState::InSequence;
              st.window.reset();
              ++i;
              i += takeParameterBytes(st.window, text.substr(i));
              if (i < text.size() && text[i] == 'm') {
                s.attribute = applySgr(st.window, s.attribute, s.monochrome, s.colourMap);
                st.escState = EscState::Idle;
                ++i;
              }
            }
            continue;
          case ByteClass::Return:
            s.cursorCol = s.winLeft;
            ++i;
            // The LF of a line end moves on at once: the cursor is placed
            // once for both, as nothing in between looks at it.
            if (i < text.size() && text[i] == '\n') {
              windowNewLine(e);
              ++i;
            }
            placeCursor(e.machine, s);
            continue;
          case ByteClass::LineFeed:
            windowNewLine(e);
            placeCursor(e.machine, s);
            ++i;
            continue;
          case ByteClass::RepeatLead:
            if (i + 2 < text.size()) {
              repeatCharCode(e, static_cast<std::uint8_t>(text[i + 1]),
                             static_cast<std::uint8_t>(text[i + 2]));
              i += 3;
              continue;
            }
            startAvatarCode(st, b);
            ++i;
            continue;
          case ByteClass::AvatarLead:
            if (i + 2 < text.size() &&
                text[i + 1] == static_cast<char>(AvatarCommand::SetAttribute)) {
              attributeCode(e, static_cast<std::uint8_t>(text[i + 2]));
              i += 3;
              continue;
            }
            startAvatarCode(st, b);
            ++i;
            i += feedWholeAvatarCode(e, text.substr(i), pacing);
            continue;
          case ByteClass::Other: break;
        }
        break;
      case EscState::EscSeen:
        if (b == '[') {
          st.escState = EscState::InSequence;
          st.window.reset();
          ++i;
          continue;
        }
        break;
      case EscState::InSequence:
        if (st.musicState != MusicState::None) break;
        if (st.avatarCount != 0) {
          avatarByte<Form::Window>(e, b);
          ++i;
          continue;
        }
        // Parameter digits and separators, the bulk of a sequence, and the
        // colour changes that end most sequences.
        if (std::size_t taken = takeParameterBytes(st.window, text.substr(i))) {
          i += taken;
          continue;
        }
        if (b == 'm') {
          s.attribute = applySgr(st.window, s.attribute, s.monochrome, s.colourMap);
          st.escState = EscState::Idle;
          ++i;
          continue;
        }
        break;
    }
    step<Form::Window>(e, b);
    ++i;
  }
}

std::size_t feedAvatarBytes(Engine& e, std::string_view bytes) {
  PacingAnswer pacing;
  std::size_t i = feedWholeAvatarCode(e, bytes, pacing);
  while (i < bytes.size() && collectingAvatarBytes(e.interpreter))
    avatarByte<Form::Window>(e, static_cast<std::uint8_t>(bytes[i++]));
  return i;
}

}  // namespace vorlan
