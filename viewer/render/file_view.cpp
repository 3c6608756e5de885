#include "viewer/render/file_view.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/sequential_file.h"
#include "viewer/console/console.h"
#include "viewer/console/mouse.h"
#include "viewer/render/art_feed.h"
#include "viewer/render/art_file.h"
#include "viewer/render/cell_art_view.h"
#include "viewer/render/engine.h"
#include "viewer/render/mini_renderer.h"
#include "viewer/render/read_failure.h"
#include "viewer/render/scrollback_review.h"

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

constexpr int kPromptColumn = 36;  // the dashes; the word sits in 37-42
constexpr int kWordColumn = 37;
constexpr int kMaxDelay = 17;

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

// One key poll between lines; empty when no key waits.
KeyCode polledKey(Machine& m) {
  auto k = platform::pollKeyBusy(m);
  return k ? platform::keyCodeOf(*k) : KeyCode{};
}

// Space pauses after a line: the next key press resumes, and stays in the
// buffer for the following poll (so repeated spaces step line by line).
void pauseForKey(Machine& m) {
  while (!platform::keyAvailableUntil(m, platform::kNoDeadline)) endIfNoInputCanCome(m);
}

void writeStatusBar(Engine& e, std::string_view shownName, int row) {
  writeText(e.machine, statusBarText(shownName, e.settings.delay), {row, 1}, kStatusBarAttribute,
            0);
}

}  // namespace

std::string shownNumber(int n) { return (n < 0 ? "" : " ") + std::to_string(n); }

int delayPercent(int delay) { return (delay - 1) * 100 / 16; }

void changeDelay(ViewerSettings& settings, int step) {
  settings.delay = static_cast<std::int16_t>(std::clamp(settings.delay + step, 1, kMaxDelay));
}

std::string shownFileName(const std::string& hostName) { return platform::utf8ToCp437(hostName); }

std::string statusBarText(std::string_view shownName, int delay) {
  std::string text(kStatusBarStart);
  text += shownName;
  text += kStatusBarDelay;
  text += shownNumber(delayPercent(delay));
  text += kStatusBarEnd;
  text.resize(80, ' ');
  return text;
}

void endIfNoInputCanCome(Machine& m) {
  if (!m.frontEnd && platform::keyboardEmpty(m) && m.mouse.buttons == 0)
    throw platform::ProgramEnd{0, true};
}

ViewEnd endOfViewPrompt(Engine& e, int row, bool legend, std::uint8_t attributeBits) {
  Machine& m = e.machine;
  const int white = 15 & attributeBits;
  writeText(m, std::string(80, ' '), {row, 1}, white, 0);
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
      if (!key.empty()) break;
      endIfNoInputCanCome(m);
    }
  }
  writeText(m, "        ", {row, kPromptColumn}, white, 0);
  return legend && key == platform::key::Escape ? ViewEnd::Stop : ViewEnd::Next;
}

void readingLoop(Engine& e, ArtLineReader& reader, std::string_view shownName, int statusRow) {
  Machine& m = e.machine;
  // One key is looked at per line, after the line is drawn and before its
  // line end; a line of one character goes out with its line end, and then
  // only pause and stop are looked for.
  feedArt(e, reader, kWindowArt, [&](ReadStop stop) {
    const KeyCode k = polledKey(m);
    if (k == platform::key::Space) {
      pauseForKey(m);
    } else if (k == platform::key::Escape) {
      return false;
    } else if ((k == "+" || k == "-") && !(stop == ReadStop::LineEnd && reader.rule.oneCharLine)) {
      changeDelay(e.settings, k == "+" ? 1 : -1);
      writeStatusBar(e, shownName, statusRow);
    }
    return true;
  });
}

ViewEnd viewFile(Engine& e, const std::string& name) {
  Machine& m = e.machine;
  ViewerSettings& settings = e.settings;
  const std::string shown = shownFileName(name);
  const bool fifty = settings.viewMode == ViewMode::Lines50;
  // The file is opened once, here: its facts are read from it, and then it
  // feeds whichever road the view takes. Avatar codes and blinking as it
  // asks, on every road.
  platform::SequentialFile file;
  const ArtFileFacts facts = openArtFile(m.disk, name, file);
  ShownArtFile shownFile(e, facts);
  if (shownAsCells(facts)) return viewCellArt(e, file, shown, facts);
  // The art's window: 24 rows on the page the review keeps (0) in the
  // 25-line mode, the 49 rows above the status bar in the 50-line mode.
  const int statusRow = fifty ? 50 : 25;
  if (settings.viewMode == ViewMode::Lines25) {
    setWindow(m, e.screen, 0, 1, 1, 80, 24);
    clearWindow(m, e.screen);
    e.page.col = 1;
    e.page.row = 1;
    // A store too small for one screenful cannot hold a review; the file is
    // then shown with the reading loop below.
    if (settings.scrollbackFrames != 0 && scrollbackFits(e)) {
      return scrollbackReview(e, file, shown, facts);
    }
  } else {
    setWindow(m, e.screen, -1, 1, 1, 80, statusRow - 1);
  }
  writeStatusBar(e, shown, statusRow);

  if (!file.isOpen()) return showReadFailure(e, shown, facts.unreadable);
  feedText(e, "\x0C");
  if (settings.viewMode == ViewMode::Vga) {
    return showMiniature(e, file, shown, facts.artBytes);
  }
  ArtLineReader reader = artLinesFromFile(file);
  keepToArt(reader, facts);
  readingLoop(e, reader, shown, statusRow);
  file.close();

  setWindow(m, e.screen, -1, 1, 1, 80, 24);
  const ViewEnd end = endOfViewPrompt(e, statusRow, true);
  setTextRows(m, 25);
  setWindow(m, e.screen, -1, 1, 1, 80, 24);
  return end;
}

}  // namespace vorlan
