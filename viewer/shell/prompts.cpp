#include "viewer/shell/prompts.h"

#include <cstdint>
#include <string>

#include "platform/clock.h"

#include "viewer/console/console.h"
#include "viewer/shell/browser_layout.h"

namespace vorlan {
namespace {

// Writes character `col` of the text (1-based) at that column; columns
// outside the text write nothing.
void putPromptChar(platform::Machine& m, std::string_view text, int col, int attr) {
  if (col < 1 || col > static_cast<int>(text.size())) return;
  writeText(m, text.substr(static_cast<std::size_t>(col - 1), 1), {kPromptRow, col}, attr, 0);
}

// How long a message stays, in retraceDelay's units (about 1.6 seconds).
constexpr int kMessageDelay = 2000;

void showMessage(platform::Machine& m, std::string_view text) {
  std::string shown(text.substr(0, 78));
  int col = 1 + (80 - static_cast<int>(shown.size())) / 2;
  writeText(m, std::string(80, ' '), {kPromptRow, 1}, kHiddenAttr, 0);
  writeText(m, shown, {kPromptRow, col}, kMessageAttr, 0);
}

void blankPromptRow(platform::Machine& m) {
  writeText(m, std::string(80, ' '), {kPromptRow, 1}, kHiddenAttr, 0);
}

}  // namespace

void promptSweepIn(platform::Machine& m, std::string_view text) {
  int length = static_cast<int>(text.size());
  for (int n = length - 4; n >= 1; --n) {
    putPromptChar(m, text, n + 4, 1);
    putPromptChar(m, text, n + 3, 9);
    putPromptChar(m, text, n + 2, 3);
    putPromptChar(m, text, n + 1, 11);
    putPromptChar(m, text, n, 15);
    retraceDelay(m, 12);
  }
}

void promptSweepOut(platform::Machine& m, std::string_view text) {
  int length = static_cast<int>(text.size());
  for (int n = length - 4; n >= 1; --n) {
    putPromptChar(m, text, n, 1);
    putPromptChar(m, text, n + 1, 9);
    putPromptChar(m, text, n + 2, 3);
    putPromptChar(m, text, n + 3, 11);
    putPromptChar(m, text, n + 4, 15);
    putPromptChar(m, text, n + 5, 0);
    retraceDelay(m, 12);
  }
}

void listWipe(platform::Machine& m) {
  // The tag marks and names, and the descriptions but their last column.
  const int nameEnd = kNameCol + kNameWidth - 1;
  const int descriptionEnd = kDescriptionCol + kDescriptionWidth - 2;
  for (int i = 0; i < 27; ++i) {
    shiftBlockRight(m, kListTop, kTagCol, kListBottom, nameEnd, 1);
    shiftBlockLeft(m, kListTop, kDescriptionCol, kListBottom, descriptionEnd, 1);
    retraceDelay(m, 10);
  }
}

void flashMessage(platform::Machine& m, std::string_view text) {
  showMessage(m, text);
  retraceDelay(m, kMessageDelay);
  blankPromptRow(m);
}

void flashNote(platform::Machine& m, std::string_view text) {
  showMessage(m, text);
  // As long as retraceDelay(kMessageDelay) waits: 25 retraces a unit.
  const std::int64_t until =
      platform::machineNanos(m) +
      static_cast<std::int64_t>((kMessageDelay + 1) * 25 / platform::kRetracePulsesPerSecond * 1e9);
  while (platform::machineNanos(m) < until)
    if (!readKeyUntil(m, until).empty()) break;
  blankPromptRow(m);
}

}  // namespace vorlan
