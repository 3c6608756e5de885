// The file browser: a loop of enter / draw / poll / act, never a call back
// into itself, so any number of key presses runs in constant stack.
#include "viewer/shell/browser.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "platform/video_bios.h"
#include "viewer/console/mouse.h"
#include "viewer/graphics/file_kind.h"
#include "viewer/graphics/screen_saver.h"
#include "viewer/graphics/show_gif.h"
#include "viewer/graphics/text_effects.h"
#include "viewer/render/file_view.h"
#include "viewer/render/interpreter.h"
#include "viewer/shell/browser_keys.h"
#include "viewer/shell/directory_scan.h"
#include "viewer/shell/edit_field.h"
#include "viewer/shell/prompts.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

namespace k = platform::key;

constexpr double kIdleSeconds = 300;
constexpr double kMarqueeStep = 0.1;
constexpr int kNameWidth = 16;

void writeMarquee(Viewer& v) {
  writeText(v.machine, kMarqueeText, {17, 26}, 0x70, 0);
}

std::string scrollbackFramesText(const ViewerSettings& s) {
  return numberText(s.scrollbackFrames - 25) + std::string(kScrollbackFrames);
}

std::string resolutionName(const Viewer& v) {
  int i = v.engine.settings.gifResolution;
  if (i < 1 || i > static_cast<int>(v.resolutions.slots.size())) return {};
  return v.resolutions.slots[static_cast<std::size_t>(i - 1)];
}

// Viewing or the screen saver may leave another mode or 50 rows behind; the
// browser lives on the 80x25 text screen.
void backToBrowserScreen(Viewer& v) {
  platform::Machine& m = v.machine;
  if (platform::getVideoMode(m) != 3) platform::setVideoMode(m, 3);
  if (platform::textRows(m) != 25) setTextRows(m, 25);
  setWindow(m, v.engine.screen, -1, 1, 1, 80, 24);
  setCursor(m, false);
}

void marqueeStep(Viewer& v) {
  BrowserState& b = v.browser;
  writeMarquee(v);
  std::string_view lit = kMarqueeText.substr(static_cast<std::size_t>(b.marqueePos - 1), 2);
  writeText(v.machine, lit, {17, 25 + b.marqueePos}, 0x79, 0);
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
    readKey(m);
  }
}

bool anyTagged(const FileList& list) {
  for (int i = 1; i <= list.entryCount; ++i)
    if (list.row(i).tagged) return true;
  return false;
}

void scrollbackSwitch(Viewer& v) {
  ViewerSettings& s = v.engine.settings;
  platform::Machine& m = v.machine;
  if (s.scrollbackFrames == s.scrollbackCapacity) {
    vanishText(m, scrollbackFramesText(s), 24, 62);
    s.scrollbackFrames = 0;
    revealText(m, kScrollbackOff, 24, 62);
  } else {
    vanishText(m, kScrollbackOffVanish, 24, 62);
    s.scrollbackFrames = s.scrollbackCapacity;
    revealText(m, scrollbackFramesText(s), 24, 62);
    // Scroll-back exists only in the 25-line mode.
    s.viewMode = ViewMode::Lines25;
  }
}

// The row under the highlight, or nothing when the highlight stands on an
// empty row (an empty list, a click below the last entry).
FileEntry* highlightedEntry(Viewer& v) {
  int i = highlightedRow(v.browser);
  if (i < 1 || i > v.files.entryCount) return nullptr;
  return &v.files.row(i);
}

// The field under the mask prompts, back to blanks, and the prompt swept out.
void closePrompt(Viewer& v, std::string_view prompt) {
  platform::Machine& m = v.machine;
  writeText(m, std::string(21, ' '), {22, 57}, 3, 0);
  promptSweepOut(m, prompt);
  writeText(m, std::string(8, ' '), {kPromptRow, 1}, 0, 0);
}

}  // namespace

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
  auto error = scanDirectory(m, v.engine.settings, v.files);
  if (b.reselectPending) {
    int found = 0;
    for (int i = 1; i <= v.files.entryCount; ++i)
      if (v.files.row(i).name == b.reselectName) found = i;
    if (found > 1) {
      b.selRow = 1;
      b.topIndex = 0;
      b.autoMove = kMoveGoTo;
      b.autoMoveCount = static_cast<std::int16_t>(found);
    }
    b.reselectPending = 0;
  }
  writeMarquee(v);
  if (error) flashMessage(m, platform::utf8ToCp437(*error));
}

void drawList(Viewer& v) {
  platform::Machine& m = v.machine;
  const ViewerSettings& s = v.engine.settings;
  const BrowserState& b = v.browser;
  setCursor(m, false);
  writeText(m, viewModeLabel(s.viewMode), {21, 57}, 3, 0);
  writeText(m, s.fileMask, {22, 57}, 3, 0);
  writeText(m, s.scrollbackFrames == 0 ? std::string(kScrollbackOff) : scrollbackFramesText(s), {24, 62}, 3, 0);
  writeText(m, resolutionName(v), {23, 59}, 3, 0);
  for (int r = 20; r <= 24; ++r) {
    int i = b.topIndex + r - 19;
    const FileEntry& row = v.files.rowOrEmpty(i);
    writeText(m, std::string(29, ' '), {r, 20}, 3, 0);
    writeText(m, std::string(kNameWidth, ' '), {r, 3}, 3, 0);
    if (!row.name.empty()) {
      if (!row.description.empty()) {
        // Shown in full, as far as the row reaches.
        std::string text = row.description.substr(1, 80 - 20 + 1);
        writeText(m, text, {r, 20}, colourFromCode(row.description), 0);
      }
      writeText(m, row.tagged ? kTagMark : std::string_view(" "), {r, 2}, 9, 0);
    }
    std::string shown = platform::utf8ToCp437(row.name).substr(0, kNameWidth);
    writeText(m, shown, {r, 3}, i == highlightedRow(b) ? 0x1B : 3, 0);
  }
  writeText(m, b.topIndex + 5 < v.files.entryCount ? kMoreBelow : std::string_view(" "), {24, 18}, 7,
            0);
  writeText(m, b.topIndex > 0 ? kMoreAbove : std::string_view(" "), {20, 18}, 7, 0);
}

PollResult pollInput(Viewer& v) {
  platform::Machine& m = v.machine;
  BrowserState& b = v.browser;
  const int mousePresent = v.engine.settings.mousePresent;
  writeText(m, gaugeText(v.engine.settings.delay), {20, 58}, 3, 0);
  b.idleStart = std::round(platform::machineSeconds(m));
  PollResult result;
  bool pointerHidden = false;
  for (;;) {
    if (b.idleStart < platform::machineSeconds(m) - kIdleSeconds) {
      screenSaver(m, v.kit, v.resolutions, mousePresent);
      result.saverRan = true;
      return result;
    }
    if (b.lastPollTime - kMarqueeStep > b.lastStepTime) marqueeStep(v);
    b.lastPollTime = platform::machineSeconds(m);
    KeyCode key = upperKey(readKey(m));
    // An automatic movement takes the place of whatever was typed.
    if (b.autoMove == kMoveHome || b.autoMove == kMovePgUp) key = k::Up;
    else if (b.autoMove != kMoveNone) key = k::Down;
    if (mousePresent) {
      mouseShow(m);
      pointerHidden = false;
      int left = 0, right = 0, x = 0, y = 0;
      mouseButtons(m, left, right);
      mousePosition(m, x, y);
      if (left || right) {
        BrowserClick click = browserClickAction(left != 0, right != 0, y / 8, x / 8);
        if (click.selRow) b.selRow = static_cast<std::int16_t>(click.selRow);
        if (click.hidePointer) {
          mouseHide(m);
          pointerHidden = true;
        }
        if (click.waitForRelease) waitForButtonsUp(v);
        if (!click.key.empty()) key = click.key;
        if (click.redrawList && key.empty()) {
          if (!pointerHidden) mouseHide(m);
          result.redraw = true;
          return result;
        }
      }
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

bool enterDirectory(Viewer& v, const std::string& name) {
  std::string target = name.substr(0, name.size() - 1);
  std::string error;
  std::optional<std::string> problem;
  // A directory that can be entered but not read would leave an empty list
  // with no way back but Escape; try reading it first.
  if (!platform::listDirectory(target, error)) problem = error;
  else problem = platform::changeDirectory(target);
  if (!problem) return true;
  flashMessage(v.machine, platform::utf8ToCp437(target + ": " + *problem));
  return false;
}

void changeMask(Viewer& v) {
  platform::Machine& m = v.machine;
  BrowserState& b = v.browser;
  ViewerSettings& s = v.engine.settings;
  b.reselectName = v.files.rowOrEmpty(highlightedRow(b)).name;
  b.reselectPending = 1;
  b.listState = ListState::Rescan;
  promptSweepIn(m, kMaskPrompt);
  writeText(m, kMaskField, {22, 57}, 3, 0);
  std::string answer = editField(m, 22, 59, 3, "");
  s.fileMask = "*." + answer;
  if (s.fileMask == "*.") s.fileMask = kDefaultMask;
  b.selRow = 1;
  b.topIndex = 0;
  closePrompt(v, kMaskPrompt);
  listWipe(m);
}

void tagByMask(Viewer& v) {
  platform::Machine& m = v.machine;
  promptSweepIn(m, kTagPrompt);
  writeText(m, kMaskField, {22, 57}, 3, 0);
  std::string ext = upperCase(editField(m, 22, 59, 3, ""));
  if (ext.empty()) ext = "*";
  closePrompt(v, kTagPrompt);
  for (int i = 1; i <= v.files.entryCount; ++i) {
    FileEntry& row = v.files.row(i);
    if (row.directory) continue;
    if (ext == "*" || upperCase(platform::utf8ToCp437(row.name)).find("." + ext) != std::string::npos)
      row.tagged = true;
  }
}

void viewTagged(Viewer& v) {
  platform::Machine& m = v.machine;
  ViewerSettings& s = v.engine.settings;
  if (!anyTagged(v.files)) {
    if (FileEntry* row = highlightedEntry(v)) row->tagged = true;
  }
  for (int l = 1; l <= v.files.entryCount; ++l) {
    s.stopSequence = 0;
    FileEntry& row = v.files.row(l);
    if (!row.tagged) continue;
    row.tagged = false;
    screenWipe(m, kRandomWipe);
    loadScreenFont(m, s, 2);
    if (s.viewMode == ViewMode::Lines50) {
      setTextRows(m, 50);
      setWindow(m, v.engine.screen, -1, 1, 1, 80, 50);
    } else {
      setWindow(m, v.engine.screen, -1, 1, 1, 80, 25);
    }
    s.viewingActive = 1;
    if (upperCase(row.name).find(".GIF") != std::string::npos) {
      // Without a usable picture mode the picture is passed over.
      if (v.resolutions.count > 1) showGif(m, v.kit, row.name, s.gifResolution);
      retraceDelay(m, 500);
    } else {
      s.scrollbackActive = s.viewMode == ViewMode::Lines25 ? 1 : 0;
      viewFile(v.engine, row.name);
      s.scrollbackActive = 0;
      s.scrollbackFill = 0;
    }
    s.viewingActive = 0;
    if (s.stopSequence == 1) break;
  }
}

BrowserStep handleKey(Viewer& v, const KeyCode& key) {
  platform::Machine& m = v.machine;
  BrowserState& b = v.browser;
  ViewerSettings& s = v.engine.settings;

  static const KeyCode* const kFunctionKeys[] = {&k::F1, &k::F2, &k::F3, &k::F4,
                                                 &k::F5, &k::F6, &k::F7, &k::F8};
  for (int f = 0; f < 8; ++f)
    if (key == *kFunctionKeys[f]) flashKeyLegend(m, 5 + 10 * f);

  if (key == k::Left) {
    delayDown(s);
    return BrowserStep::Poll;
  }
  if (key == k::Right) {
    delayUp(s);
    return BrowserStep::Poll;
  }
  if (key == k::F6) {
    delayStepF6(s);
  } else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
    jumpToLetter(b, v.files, key[0]);
  } else if (key == k::Home) {
    b.autoMove = kMoveHome;
  } else if (key == k::End) {
    b.autoMove = kMoveEnd;
  } else if (key == k::PgUp) {
    b.autoMove = kMovePgUp;
    b.autoMoveCount = 0;
  } else if (key == k::PgDn) {
    b.autoMove = kMovePgDn;
    b.autoMoveCount = 0;
  } else if (key == k::Escape) {
    platform::changeDirectory(s.startDirectory);
    return BrowserStep::Quit;
  } else if (key == k::Space) {
    FileEntry* row = highlightedEntry(v);
    if (row && !row->directory) {
      row->tagged = !row->tagged;
      b.autoMove = kMoveAfterTag;
    }
  } else if (key == k::F7) {
    tagByMask(v);
  } else if (key == k::F8) {
    for (FileEntry& row : v.files.rows) row.tagged = false;
  } else if (key == k::Up) {
    moveUp(b);
  } else if (key == k::Down) {
    moveDown(b, v.files.entryCount);
  } else if (key == k::F4) {
    scrollbackSwitch(v);
  } else if (key == k::F2) {
    changeMask(v);
    return BrowserStep::Enter;
  } else if (key == k::F5) {
    if (++s.gifResolution > v.resolutions.count) s.gifResolution = 1;
    revealText(m, resolutionName(v), 23, 59);
  } else if (key == k::F3) {
    s.viewMode = nextViewMode(s.viewMode);
    revealText(m, viewModeLabel(s.viewMode), 21, 57);
  } else if (key == k::Enter) {
    FileEntry* row = highlightedEntry(v);
    if (!row) return BrowserStep::Draw;
    if (row->directory) {
      if (!enterDirectory(v, row->name)) return BrowserStep::Draw;
      b.listState = ListState::Rescan;
      b.selRow = 1;
      b.topIndex = 0;
      listWipe(m);
      return BrowserStep::Enter;
    }
    viewTagged(v);
    return BrowserStep::Enter;
  } else if (key == k::F1) {
    showHelp(v);
  }
  return BrowserStep::Draw;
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
      case BrowserStep::Quit:
        break;
    }
  }
}

}  // namespace vorlan
