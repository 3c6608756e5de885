// What both forms of the interpreter draw with, rectangles and moved cells,
// and the interpreter's return to idle.
#include "viewer/render/interpreter.h"

#include <algorithm>
#include <cstring>

#include "viewer/render/interpreter_forms.h"

namespace vorlan {

void fillRect(Engine& e, const Area& a, int col1, int row1, int col2, int row2, std::uint8_t ch,
              std::uint8_t attr) {
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) putCell(e.machine, e.screen, cellAt(a, c, r), ch, attr);
}

void moveCells(Engine& e, std::int64_t from, std::int64_t to, int cells) {
  if (cells <= 0) return;
  std::uint32_t size = 0;
  std::uint8_t* mem = screenCells(e.machine, e.screen, size);
  std::int64_t bytes = static_cast<std::int64_t>(cells) * 2;
  if (!mem || from < 0 || to < 0 || from + bytes > size || to + bytes > size) return;
  reachCells(e.screen, std::max(from, to) + bytes);
  std::memmove(mem + to, mem + from, static_cast<std::size_t>(bytes));
  platform::touchVideo(e.machine);
}

void resetInterpreter(InterpreterState& state) {
  state.escState = EscState::Idle;
  state.window.reset();
  state.page.reset();
  state.musicState = MusicState::None;
  state.avatarCount = 0;
  state.avatarCommand = AvatarCommand::None;
  state.avatarArgLength = 0;
  state.avatarPatternLength = 0;
  state.insertMode = false;
  state.repeatDepth = 0;
  dropPagePending(state);
}

}  // namespace vorlan
