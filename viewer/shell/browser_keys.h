// The browser's pure rules: how the highlight moves, how the delay steps,
// where a letter jumps to. No screen, no machine: the browser loop applies
// them and redraws.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/console/console.h"
#include "viewer/render/viewer_settings.h"
#include "viewer/shell/file_list.h"
#include "viewer/shell/viewer_program.h"

namespace vorlan {

// The key as the browser reads it: ordinary letters in upper case.
KeyCode upperKey(const KeyCode& key);

// The list row under the highlight; it may be 0 or beyond entryCount.
inline int highlightedRow(const BrowserState& b) { return b.topIndex + b.selRow; }

void moveUp(BrowserState& b);
void moveDown(BrowserState& b, int entryCount);
// The key an automatic movement stands for in each pass of the poll: Up for
// Home and PgUp, Down for the others, nothing when none runs.
KeyCode automaticKey(const BrowserState& b);

// What a click on the browser screen means, by where it falls on the frame:
// above and below the list it scrolls, on the list it selects a row (a right
// click views it), on a function-key legend it presses that key. cellRow and
// cellCol are counted from 0 (driver coordinates / 8).
struct BrowserClick {
  KeyCode key;     // empty: no key
  int selRow = 0;  // 1..5: the list row the click selected; 0: none
  bool hidePointer = false;
  bool waitForRelease = false;
  bool redrawList = false;
};

BrowserClick browserClickAction(bool left, bool right, int cellRow, int cellCol);

// Left and Right: one step, kept within 1 to 17.
void delayDown(ViewerSettings& s);
void delayUp(ViewerSettings& s);
// F6: a step in the current direction, turning round at either end.
void delayStepF6(ViewerSettings& s);
// " \xCD", a mark per level, "\xCF ".
std::string gaugeText(int delay);

// Highlight the first entry whose name starts with the letter, running the
// highlight down from the top to it; nothing when no name does.
void jumpToLetter(BrowserState& b, const FileList& list, char letter);

// F3: the next view mode of the cycle.
ViewMode nextViewMode(ViewMode mode);

}  // namespace vorlan
