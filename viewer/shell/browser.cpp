// The file browser: a loop of enter / draw / poll / act, never a call back
// into itself, so any number of key presses runs in constant stack. The
// commands the keys start are in browser_commands.cpp.
#include "viewer/shell/browser.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "platform/video_bios.h"
#include "viewer/console/console.h"
#include "viewer/console/mouse.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/graphics/screen_saver.h"
#include "viewer/render/files/file_kind.h"
#include "viewer/render/state/interpreter.h"
#include "viewer/shell/browser_keys.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/directory_scan.h"
#include "viewer/shell/prompts.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

constexpr double kIdleSeconds = 300;
constexpr double kMarqueeStep = 0.1;

void writeMarquee(Viewer& v) { writeText(v.machine, kMarqueeText, kMarqueeAt, kMarqueeAttr, 0); }

// Viewing or the screen saver may leave another mode or 50 rows behind; the
// browser lives on the 80x25 text screen.
void backToBrowserScreen(Viewer& v) {
  platform::Machine& m = v.machine;
  if (platform::getVideoMode(m) != 3) platform::setVideoMode(m, 3);
  if (platform::textRows(m) != kScreenRows) setTextRows(m, kScreenRows);
  setWindow(m, v.engine.screen, -1, 1, 1, kPageCols, kPageRows);
  setCursor(m, false);
}

// After a mask change the highlight runs down to the entry it stood on, when
// the new list still has it; so it does to a folder or a pack just left and
// to the file named on the command line. A folder's row ends in a backslash;
// a folder and a file of one name never share a list.
void reselectAfterScan(Viewer& v) {
  BrowserState& b = v.browser;
  if (!b.reselectPending) return;
  int found = 0;
  const std::string folder = b.reselectName + "\\";
  for (int i = 1; i <= v.files.entryCount; ++i)
    if (v.files.row(i).name == b.reselectName || v.files.row(i).name == folder) found = i;
  if (found > 1) {
    b.selRow = 1;
    b.topIndex = 0;
    b.autoMove = kMoveGoTo;
    b.autoMoveCount = static_cast<std::int16_t>(found);
  }
  b.reselectPending = 0;
}

void drawSettings(Viewer& v) {
  platform::Machine& m = v.machine;
  const ViewerSettings& s = v.engine.settings;
  writeText(m, viewModeLabel(s.viewMode), kViewModeAt, kFieldAttr, 0);
  writeText(m, s.fileMask == kDefaultMask ? kDefaultMaskLabel : std::string_view(s.fileMask),
            kMaskAt, kFieldAttr, 0);
  writeText(m, s.scrollbackFrames == 0 ? std::string(kScrollbackOff) : scrollbackFramesText(s),
            kScrollbackAt, kFieldAttr, 0);
  writeText(m, resolutionName(v), kGifResolutionAt, kFieldAttr, 0);
}

// Screen row r (kListTop .. kListBottom): the tag mark, the name and the
// description of the list row shown there, or blanks.
void drawListRow(Viewer& v, int r) {
  platform::Machine& m = v.machine;
  const BrowserState& b = v.browser;
  int i = b.topIndex + r - kListTop + 1;
  const FileEntry& row = v.files.rowOrEmpty(i);
  writeText(m, std::string(kDescriptionWidth, ' '), {r, kDescriptionCol}, kFieldAttr, 0);
  writeText(m, std::string(kNameWidth, ' '), {r, kNameCol}, kFieldAttr, 0);
  if (!row.name.empty()) {
    if (!row.description.empty()) {
      // Shown in full, as far as the row reaches.
      std::string text = row.description.substr(1, 80 - kDescriptionCol + 1);
      writeText(m, text, {r, kDescriptionCol}, colourFromCode(row.description), 0);
    }
    writeText(m, row.tagged ? kTagMark : std::string_view(" "), {r, kTagCol}, kTagAttr, 0);
  }
  std::string shown = platform::utf8ToCp437(row.name).substr(0, kNameWidth);
  writeText(m, shown, {r, kNameCol}, i == highlightedRow(b) ? kHighlightAttr : kFieldAttr, 0);
}

void drawMoreMarks(Viewer& v) {
  platform::Machine& m = v.machine;
  const BrowserState& b = v.browser;
  bool moreBelow = b.topIndex + kListRows < v.files.entryCount;
  writeText(m, moreBelow ? kMoreBelow : std::string_view(" "), kMoreBelowAt, kMoreAttr, 0);
  writeText(m, b.topIndex > 0 ? kMoreAbove : std::string_view(" "), kMoreAboveAt, kMoreAttr, 0);
}

bool idleTooLong(Viewer& v) {
  return v.browser.idleStart < platform::machineSeconds(v.machine) - kIdleSeconds;
}

// Where the poll loop has nothing to do until: the marquee's next step or
// the saver, whichever comes first. A highlight running by itself moves a
// row each poll and does not wait.
std::int64_t pollDeadline(Viewer& v) {
  const BrowserState& b = v.browser;
  if (b.autoMove != kMoveNone) return platform::machineNanos(v.machine) + platform::kIdlePollNanos;
  return std::min(platform::deadlineAtSeconds(b.lastStepTime + kMarqueeStep),
                  platform::deadlineAtSeconds(b.idleStart + kIdleSeconds));
}

void marqueeStep(Viewer& v) {
  BrowserState& b = v.browser;
  writeMarquee(v);
  std::string_view lit = kMarqueeText.substr(static_cast<std::size_t>(b.marqueePos - 1), 2);
  TextPos at{kMarqueeAt.row, kMarqueeAt.col - 1 + b.marqueePos};
  writeText(v.machine, lit, at, kMarqueeLitAttr, 0);
  if (++b.marqueePos > static_cast<int>(kMarqueeText.size())) b.marqueePos = 1;
  b.lastStepTime = b.lastPollTime;
}

// A machine no one drives cannot let go of a button; anyone else can.
void waitForButtonsUp(Viewer& v) {
  platform::Machine& m = v.machine;
  if (!m.frontEnd) return;
  for (;;) {
    int left = 0, right = 0;
    mouseButtons(m, left, right);
    if (!left && !right) return;
    // Keys typed while the button is held are dropped, as during any
    // automatic movement; reading them also lets the front end report the
    // release.
    readKeyUntil(m, platform::kNoDeadline);
  }
}

// One look at the mouse: shows the pointer and acts on a held button, which
// may give a key (put in `key`) or move the highlight. True when the click
// only moved the highlight: the list is to be redrawn with no key to act on.
bool pollMouse(Viewer& v, KeyCode& key, bool& pointerHidden) {
  platform::Machine& m = v.machine;
  mouseShow(m);
  pointerHidden = false;
  int left = 0, right = 0, x = 0, y = 0;
  mouseButtons(m, left, right);
  mousePosition(m, x, y);
  if (!left && !right) return false;
  BrowserClick click = browserClickAction(left != 0, right != 0, y / 8, x / 8);
  if (click.selRow) v.browser.selRow = static_cast<std::int16_t>(click.selRow);
  if (click.hidePointer) {
    mouseHide(m);
    pointerHidden = true;
  }
  if (click.waitForRelease) waitForButtonsUp(v);
  if (!click.key.empty()) key = click.key;
  if (!click.redrawList || !key.empty()) return false;
  if (!pointerHidden) mouseHide(m);
  return true;
}

}  // namespace

std::string scrollbackFramesText(const ViewerSettings& s) {
  return numberText(s.scrollbackFrames - 25) + std::string(kScrollbackFrames);
}

std::string resolutionName(const Viewer& v) {
  int i = v.engine.settings.gifResolution;
  if (i < 1 || i > static_cast<int>(v.resolutions.slots.size())) return {};
  return v.resolutions.slots[static_cast<std::size_t>(i - 1)];
}

void enterBrowser(Viewer& v) {
  platform::Machine& m = v.machine;
  BrowserState& b = v.browser;
  if (b.listState != ListState::Rescan) {
    backToBrowserScreen(v);
    loadScreenFont(m, v.engine.settings, 1);
    unsplitReveal(m, v.browserImage);
  }
  if (b.listState == ListState::Listed) return;
  b.listState = ListState::Listed;
  // The file named on the command line stays in its folder's list, even
  // where the mask would hide it.
  const bool startFolder = platform::currentDirectory(m.disk) == v.engine.settings.startDirectory;
  auto error = scanDirectory(m, v.engine.settings, v.files, startFolder ? v.firstFile : "");
  reselectAfterScan(v);
  writeMarquee(v);
  if (error)
    flashMessage(m, platform::utf8ToCp437(*error));
  else if (v.files.leftOut > 0)
    flashMessage(m, tooManyEntriesText(v.files.entryCount, v.files.leftOut));
  else if (auto note = platform::packNote(m.disk, ".");
           note && b.notedPacks.insert(note->pack).second)
    flashNote(m, platform::utf8ToCp437(note->text));
}

void drawList(Viewer& v) {
  setCursor(v.machine, false);
  drawSettings(v);
  for (int r = kListTop; r <= kListBottom; ++r) drawListRow(v, r);
  drawMoreMarks(v);
}

PollResult pollInput(Viewer& v) {
  platform::Machine& m = v.machine;
  BrowserState& b = v.browser;
  const int mousePresent = v.engine.settings.mousePresent;
  writeText(m, gaugeText(v.engine.settings.delay), kDelayGaugeAt, kFieldAttr, 0);
  b.idleStart = std::round(platform::machineSeconds(m));
  PollResult result;
  bool pointerHidden = false;
  for (;;) {
    if (idleTooLong(v)) {
      screenSaver(m, v.kit, v.resolutions, mousePresent);
      result.saverRan = true;
      return result;
    }
    if (b.lastPollTime - kMarqueeStep > b.lastStepTime) marqueeStep(v);
    b.lastPollTime = platform::machineSeconds(m);
    KeyCode key = upperKey(readKeyUntil(m, pollDeadline(v)));
    // An automatic movement takes the place of whatever was typed.
    if (b.autoMove != kMoveNone) key = automaticKey(b);
    if (mousePresent && pollMouse(v, key, pointerHidden)) {
      result.redraw = true;
      return result;
    }
    if (!key.empty()) {
      result.key = key;
      break;
    }
    endIfNoInputCanCome(m);
  }
  if (mousePresent && !pointerHidden) mouseHide(m);
  return result;
}

void runBrowser(Viewer& v) {
  BrowserStep step = BrowserStep::Enter;
  while (step != BrowserStep::Quit) {
    switch (step) {
      case BrowserStep::Enter:
        enterBrowser(v);
        step = BrowserStep::Draw;
        break;
      case BrowserStep::Draw:
        drawList(v);
        step = BrowserStep::Poll;
        break;
      case BrowserStep::Poll: {
        PollResult polled = pollInput(v);
        if (polled.saverRan) {
          // The saver leaves its own mode behind; the frame comes back.
          step = BrowserStep::Enter;
        } else if (polled.redraw) {
          step = BrowserStep::Draw;
        } else {
          step = handleKey(v, polled.key);
        }
        break;
      }
      case BrowserStep::Quit: break;
    }
  }
}

}  // namespace vorlan
