// Avatar codes in the text interpreter's two forms: ^V with a command byte
// and its arguments, ^Y with a character and a count, and the ^V ^Y pattern
// repeat with its nested groups. The reader of art collects the codes'
// bytes; here they act.
#include <algorithm>

#include "platform/video_bios.h"
#include "viewer/render/interpreter_forms.h"

namespace vorlan {
namespace {

// A bounded number of expansion steps, so that a pattern built to expand
// again and again costs little even below the length limit.
constexpr int kMaxExpansionSteps = 1024;

// --------------------------------------------------------------- repeats

// The nested repeat's pattern drawn as it stands, once, without expanding.
template <Form F>
bool drawAsItStands(Engine& e, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto ch = static_cast<std::uint8_t>(bytes[i]);
    if constexpr (F == Form::Page) {
      if (drawPageCell(e, ch)) {
        InterpreterState& st = e.interpreter;
        st.pendingDraw.insert(st.pendingDrawPos, bytes.substr(i + 1));
        return true;
      }
    } else {
      drawWindowCell(e, ch);
    }
  }
  return false;
}

// The pattern, expanded, fed `count` times. The page form feeds it through
// its held-back output, so that what passes the bottom waits for the next
// page.
template <Form F>
bool repeatPattern(Engine& e, std::string_view pattern, int count) {
  InterpreterState& st = e.interpreter;
  if (count <= 0) return false;
  if (st.repeatDepth > 0) return drawAsItStands<F>(e, pattern);
  std::string& expanded = F == Form::Page ? st.pendingPattern : st.windowExpansion;
  expanded = expandPattern(pattern);
  if (expanded.empty()) return false;
  if (expanded.size() * static_cast<std::size_t>(count) > kMaxRepeatOutput)
    count = static_cast<int>(std::max<std::size_t>(1, kMaxRepeatOutput / expanded.size()));
  if constexpr (F == Form::Page) {
    st.pendingPos = 0;
    st.pendingRepeats = count;
    return drainPagePending(e);
  } else {
    RepeatDepth depth(st);
    // A repeat inside draws as it stands and leaves the expansion alone.
    for (int k = 0; k < count; ++k) feedText(e, st.windowExpansion);
    return false;
  }
}

// ----------------------------------------------------------- the codes

// ^V ^C - ^V ^F: one step, stopping at the area's edge.
template <Form F>
void stepCursor(Engine& e, AvatarCommand c) {
  const Area a = formArea<F>(e);
  std::int16_t& col = cursorCol<F>(e);
  std::int16_t& row = cursorRow<F>(e);
  switch (c) {
    case AvatarCommand::Up: row = static_cast<std::int16_t>(std::max(row - 1, a.top)); break;
    case AvatarCommand::Down: row = static_cast<std::int16_t>(std::min(row + 1, a.bottom)); break;
    case AvatarCommand::Left: col = static_cast<std::int16_t>(std::max(col - 1, a.left)); break;
    default: col = static_cast<std::int16_t>(std::min(col + 1, a.right)); break;
  }
  settleCursor<F>(e);
}

// ^V ^N: the rest of the row moves one column left; the last cell blank.
template <Form F>
void deleteChar(Engine& e) {
  const Area a = formArea<F>(e);
  int col = cursorCol<F>(e), row = cursorRow<F>(e);
  moveCells(e, cellAt(a, col + 1, row), cellAt(a, col, row), a.right - col);
  fillRect(e, a, a.right, row, a.right, row, ' ', attributeByte(e));
}

// The commands that act at once.
template <Form F>
void actAtOnce(Engine& e, AvatarCommand c) {
  switch (c) {
    case AvatarCommand::BlinkOn:
      e.screen.attribute = static_cast<std::int16_t>(e.screen.attribute | 0x80);
      return;
    case AvatarCommand::Up:
    case AvatarCommand::Down:
    case AvatarCommand::Left:
    case AvatarCommand::Right: stepCursor<F>(e, c); return;
    case AvatarCommand::ClearToEndOfLine: {
      const Area a = formArea<F>(e);
      int row = cursorRow<F>(e);
      fillRect(e, a, cursorCol<F>(e), row, a.right, row, ' ', attributeByte(e));
      settleCursor<F>(e);
      return;
    }
    case AvatarCommand::InsertOn:
      // The page form draws without insert mode.
      if constexpr (F == Form::Window) e.interpreter.insertMode = true;
      return;
    case AvatarCommand::DeleteChar:
      deleteChar<F>(e);
      settleCursor<F>(e);
      return;
    default: return;
  }
}

// ---------------------------------------------------------- with arguments

// ^V ^J / ^V ^K: lines, top, left, bottom, right; corners kept in the area.
template <Form F>
void scrollAreaCommand(Engine& e, const std::uint8_t* arg, bool up) {
  std::int16_t c1 = arg[2], r1 = arg[1], c2 = arg[4], r2 = arg[3];
  clampToForm<F>(e, c1, r1);
  clampToForm<F>(e, c2, r2);
  if constexpr (F == Form::Page) {
    std::uint32_t size = 0;
    std::uint8_t* mem = screenCells(e.machine, e.screen, size);
    reachCells(e.screen, kPageRows * kPageStride);
    platform::scrollCells(mem, size, 0, kPageStride, up, arg[0], attributeByte(e), r1 - 1, c1 - 1,
                          r2 - 1, c2 - 1);
    platform::touchVideo(e.machine);
  } else {
    scrollArea(e.machine, e.screen, up ? 0 : 1, r1, c1, r2, c2, arg[0], e.screen.attribute);
  }
}

// ^V ^L / ^V ^M: the rectangle from the cursor to lines down and columns
// right (both included), cut at the area's edge, := (ch, attr). The window
// form blanks with the BIOS scroll.
template <Form F>
void fillFromCursor(Engine& e, int lines, int columns, std::uint8_t ch, std::uint8_t attr,
                    bool blank) {
  const Area a = formArea<F>(e);
  std::int16_t col = cursorCol<F>(e), row = cursorRow<F>(e);
  auto c2 = static_cast<std::int16_t>(col + columns);
  auto r2 = static_cast<std::int16_t>(row + lines);
  clampToForm<F>(e, c2, r2);
  if (F == Form::Window && blank)
    scrollArea(e.machine, e.screen, 0, row, col, r2, c2, 0, attr);
  else
    fillRect(e, a, col, row, c2, r2, ch, attr);
}

}  // namespace

template <Form F>
bool runPatternRepeat(Engine& e, std::string_view pattern, int count) {
  bool full = repeatPattern<F>(e, pattern, count);
  settleCursor<F>(e);
  return full;
}

template bool runPatternRepeat<Form::Window>(Engine& e, std::string_view pattern, int count);
template bool runPatternRepeat<Form::Page>(Engine& e, std::string_view pattern, int count);

template <Form F>
bool avatarCode(Engine& e, AvatarCommand c, const std::uint8_t* arg) {
  switch (c) {
    case AvatarCommand::RepeatChar: return repeatChar<F>(e, arg[0], arg[1]);
    case AvatarCommand::SetAttribute: e.screen.attribute = arg[0]; break;
    case AvatarCommand::GoTo: {
      std::int16_t& col = cursorCol<F>(e);
      std::int16_t& row = cursorRow<F>(e);
      col = arg[1];
      row = arg[0];
      clampToForm<F>(e, col, row);
      break;
    }
    case AvatarCommand::ScrollUp:
    case AvatarCommand::ScrollDown:
      scrollAreaCommand<F>(e, arg, c == AvatarCommand::ScrollUp);
      break;
    case AvatarCommand::ClearArea: fillFromCursor<F>(e, arg[1], arg[2], ' ', arg[0], true); break;
    case AvatarCommand::FillArea:
      fillFromCursor<F>(e, arg[2], arg[3], arg[1], arg[0], false);
      break;
    default: actAtOnce<F>(e, c); return false;
  }
  settleCursor<F>(e);
  return false;
}

template bool avatarCode<Form::Window>(Engine& e, AvatarCommand c, const std::uint8_t* args);
template bool avatarCode<Form::Page>(Engine& e, AvatarCommand c, const std::uint8_t* args);

std::string expandPattern(std::string_view pattern) {
  std::string out(pattern);
  std::size_t i = 0;
  int steps = 0;
  while (i + 1 < out.size()) {
    if (static_cast<std::uint8_t>(out[i]) != ctl::AvatarLead ||
        static_cast<std::uint8_t>(out[i + 1]) != ctl::RepeatLead) {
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

}  // namespace vorlan
