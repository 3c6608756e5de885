#include "viewer/render/views/view_frame.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "viewer/console/console.h"
#include "viewer/console/mouse.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/engine.h"
#include "viewer/render/screens/text_screen.h"

namespace vorlan {
namespace {

using platform::Machine;

// Texts of the text views.
constexpr std::string_view kStatusBarStart = " D r a v e l  V i e w  2.1 \xB3 ";
constexpr std::string_view kStatusBarDelay = " \xB3 Delay:";
constexpr std::string_view kStatusBarEnd = "% \xB3 +/- Change Delay";
constexpr std::string_view kPromptDashes = "-      -";
constexpr std::string_view kPromptLegend =
    "  Space/CR - Next Ansi                                      Escape - File Menu";
constexpr std::string_view kPromptWord = "Paused";

constexpr int kStatusBarAttribute = 0x1B;
constexpr int kPromptColumn = 36;  // the dashes; the word sits in 37-42
constexpr int kWordColumn = 37;

// One step of the pulsing word: the attribute each letter is rewritten in;
// 0 leaves the letter alone.
using PromptStep = std::array<std::uint8_t, 6>;

// One full cycle: fade in, a dark sweep, a bright sweep, fade out.
constexpr std::array<PromptStep, 24> kPromptCycle = [] {
  std::array<PromptStep, 24> steps{};
  std::size_t n = 0;
  auto whole = [&](std::uint8_t a) { steps[n++] = {a, a, a, a, a, a}; };
  // A bright letter runs along the word, leaving `trail` behind it.
  auto sweep = [&](std::uint8_t trail) {
    steps[n++][0] = 7;
    for (int i = 1; i < 6; ++i) {
      steps[n][i - 1] = trail;
      steps[n++][i] = 7;
    }
    steps[n++][5] = trail;
  };
  for (std::uint8_t a : {1, 9, 3, 11, 15}) whole(a);
  sweep(8);
  sweep(15);
  for (std::uint8_t a : {15, 11, 3, 9, 1}) whole(a);
  return steps;
}();

}  // namespace

std::string shownFileName(const std::string& hostName) { return platform::utf8ToCp437(hostName); }

std::string statusBarText(std::string_view shownName, int delay) {
  std::string text(kStatusBarStart);
  text += shownName;
  text += kStatusBarDelay;
  text += shownNumber(delayPercent(delay));
  text += kStatusBarEnd;
  text.resize(kScreenCols, ' ');
  return text;
}

void writeStatusBar(Engine& e, std::string_view shownName, int row, std::uint8_t attributeBits) {
  platform::markOwnTextRow(e.machine, row - 1);
  writeText(e.machine, statusBarText(shownName, e.settings.delay), {row, 1},
            kStatusBarAttribute & attributeBits, 0);
}

bool switchDotsByKey(Machine& m, const KeyCode& key) {
  if (key != "D" && key != "d") return false;
  platform::setCharacterDots(m, m.video.dots == 9 ? 8 : 9);
  return true;
}

void pauseForKey(Machine& m) {
  while (!platform::keyAvailableUntil(m, platform::kNoDeadline)) endIfNoInputCanCome(m);
}

ViewEnd endOfViewPrompt(Engine& e, int row, bool legend, std::uint8_t attributeBits,
                        const PieceKeys& pieceKeys) {
  platform::markOwnTextRow(e.machine, row - 1);
  Machine& m = e.machine;
  const int white = 15 & attributeBits;
  writeText(m, std::string(kScreenCols, ' '), {row, 1}, white, 0);
  writeText(m, kPromptDashes, {row, kPromptColumn}, white, 0);
  // Drawn over the row so that its blanks keep the dashes visible.
  if (legend) writeTextOver(m, kPromptLegend, {row, 1}, 7, 0);

  KeyCode key;
  while (key.empty()) {
    for (const PromptStep& step : kPromptCycle) {
      for (std::size_t i = 0; i < step.size(); ++i)
        if (step[i] != 0)
          writeText(m, kPromptWord.substr(i, 1), {row, kWordColumn + static_cast<int>(i)},
                    step[i] & attributeBits, 0);
      retraceDelay(m, 100);
      // The pulse's own delay was the wait: the next step is due now.
      key = readKeyOrClick(m, e.settings.mousePresent, platform::machineNanos(m));
      if (!key.empty() && pieceKeys && pieceKeys(key)) key.clear();
      if (!key.empty()) break;
      endIfNoInputCanCome(m);
    }
  }
  writeText(m, "        ", {row, kPromptColumn}, white, 0);
  return legend && key == platform::key::Escape ? ViewEnd::Stop : ViewEnd::Next;
}

ViewEnd endTextView(Engine& e, int statusRow, std::uint8_t attributeBits, bool cursorShown,
                    const PieceKeys& pieceKeys) {
  Machine& m = e.machine;
  setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
  // Setting the window shows the cursor; a piece put on the screen whole
  // has none.
  if (!cursorShown) setCursor(m, false);
  const ViewEnd end = endOfViewPrompt(e, statusRow, true, attributeBits, pieceKeys);
  setTextRows(m, kScreenRows);
  setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
  return end;
}

}  // namespace vorlan
