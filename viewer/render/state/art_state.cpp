// What the state layer does outside its template: the expansion of a
// pattern's nested repeats, and the return of the interpreter to idle.
#include "viewer/render/state/art_state.h"

#include "viewer/render/engine.h"

namespace vorlan {
namespace {

// A bounded number of expansion steps, so that a pattern built to expand
// again and again costs little even below the length limit.
constexpr int kMaxExpansionSteps = 1024;

}  // namespace

std::string expandPattern(std::string_view pattern) {
  std::string out(pattern);
  std::size_t i = 0;
  int steps = 0;
  while (i + 1 < out.size()) {
    // A group that is not complete stays as it is.
    const std::optional<PatternGroup> group = patternGroupAt(std::string_view(out).substr(i));
    if (!group) {
      ++i;
      continue;
    }
    const std::size_t m = group->pattern.size();
    const std::size_t k = group->count;
    const std::size_t grown = out.size() - group->size + m * k;
    if (grown > kMaxExpandedPattern || ++steps > kMaxExpansionSteps) {
      // Too big (or too many steps): left as it stands.
      ++i;
      continue;
    }
    std::string replacement;
    replacement.reserve(m * k);
    for (std::size_t r = 0; r < k; ++r) replacement.append(group->pattern);
    out.replace(i, group->size, replacement);
    // Scanning resumes at the first byte of the replacement.
  }
  return out;
}

void resetInterpreter(Engine& e) {
  ReaderState& st = e.reader;
  st.escState = EscState::Idle;
  st.window.reset();
  st.page.reset();
  st.musicState = MusicState::None;
  st.avatarCount = 0;
  st.avatarCommand = AvatarCommand::None;
  st.avatarArgLength = 0;
  st.avatarPatternLength = 0;
  e.drawing.insertMode = false;
  e.drawing.repeatDepth = 0;
  dropPagePending(e);
}

}  // namespace vorlan
