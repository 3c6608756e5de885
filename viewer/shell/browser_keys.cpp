#include "viewer/shell/browser_keys.h"

#include <algorithm>

#include "platform/cp437.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

constexpr std::int16_t kMinDelay = 1;

// PgUp and PgDn move four entries, one step per pass.
void countPageStep(BrowserState& b) {
  if (b.autoMove != kMovePgUp && b.autoMove != kMovePgDn) return;
  if (++b.autoMoveCount >= 4) {
    b.autoMove = kMoveNone;
    b.autoMoveCount = 0;
  }
}

}  // namespace

KeyCode upperKey(const KeyCode& key) {
  if (key.size() == 1) return upperCase(key);
  return key;
}

void moveUp(BrowserState& b) {
  if (--b.selRow < 1) {
    --b.topIndex;
    b.selRow = 1;
  }
  if (b.topIndex < 0) {
    b.topIndex = 0;
    b.selRow = 1;
    b.autoMove = kMoveNone;
  }
  countPageStep(b);
}

void moveDown(BrowserState& b, int entryCount) {
  if (++b.selRow > entryCount) {
    b.selRow = static_cast<std::int16_t>(entryCount);
    b.autoMove = kMoveNone;
  }
  if (b.selRow > kListRows) {
    ++b.topIndex;
    b.selRow = kListRows;
  }
  if (b.topIndex + b.selRow > entryCount) {
    --b.topIndex;
    b.autoMove = kMoveNone;
  }
  countPageStep(b);
  if (b.autoMove == kMoveGoTo && highlightedRow(b) >= b.autoMoveCount) {
    b.autoMove = kMoveNone;
    b.autoMoveCount = 0;
  }
  if (b.autoMove == kMoveAfterTag) b.autoMove = kMoveNone;
}

KeyCode automaticKey(const BrowserState& b) {
  if (b.autoMove == kMoveNone) return {};
  return b.autoMove == kMoveHome || b.autoMove == kMovePgUp ? platform::key::Up
                                                            : platform::key::Down;
}

void delayDown(ViewerSettings& s) { s.delay = std::max<std::int16_t>(kMinDelay, s.delay - 1); }
void delayUp(ViewerSettings& s) { s.delay = std::min<std::int16_t>(kMaxDelay, s.delay + 1); }

void delayStepF6(ViewerSettings& s) {
  s.delay = static_cast<std::int16_t>(s.delay + s.delayStep);
  if (s.delay >= kMaxDelay) {
    s.delay = kMaxDelay;
    s.delayStep = -1;
  } else if (s.delay <= kMinDelay) {
    s.delay = kMinDelay;
    s.delayStep = 1;
  }
}

std::string gaugeText(int delay) {
  std::string text(kGaugeStart);
  for (int i = 0; i < std::clamp(delay, 0, static_cast<int>(kMaxDelay)); ++i) text += kGaugeMark;
  text += kGaugeEnd;
  return text;
}

void jumpToLetter(BrowserState& b, const FileList& list, char letter) {
  char wanted = upperCase(std::string(1, letter))[0];
  int found = 0;
  for (int i = list.entryCount; i >= 1; --i) {
    std::string shown = platform::utf8ToCp437(list.row(i).name);
    if (!shown.empty() && upperCase(shown.substr(0, 1))[0] == wanted) found = i;
  }
  if (found == 0) return;
  b.selRow = 1;
  b.topIndex = 0;
  if (found > 1) {
    b.autoMove = kMoveGoTo;
    b.autoMoveCount = static_cast<std::int16_t>(found);
  }
}

ViewMode nextViewMode(ViewMode mode) {
  switch (mode) {
    case ViewMode::Lines25: return ViewMode::Lines50;
    case ViewMode::Lines50: return ViewMode::Vga;
    case ViewMode::Vga: break;
  }
  return ViewMode::Lines25;
}

BrowserClick browserClickAction(bool left, bool right, int cellRow, int cellCol) {
  BrowserClick click;
  if (!left && !right) return click;
  // The driver counts cells from 0, the frame's layout from 1.
  const int row = cellRow + 1;
  const int col = cellCol + 1;
  if (row == kListTop - 1) {
    click.key = platform::key::Up;
    return click;
  }
  if (row == kListBottom + 1) {
    click.key = platform::key::Down;
    return click;
  }
  if (row >= kListTop && row <= kListBottom) {
    click.selRow = row - kListTop + 1;
    click.hidePointer = true;
  }
  if (right) {
    click.key = platform::key::Enter;
    return click;
  }
  if (row == kLegendRow) {
    // The four cells after each legend's bracket press its key, F1 to F8.
    const int past = col - legendColumn(1);
    const int legend = past / 10;
    if (past > 0 && past % 10 >= 1 && past % 10 <= 4 && legend < 8)
      click.key = platform::extendedKey(static_cast<std::uint8_t>(platform::scan::F1 + legend));
    click.waitForRelease = true;
    return click;
  }
  click.redrawList = true;
  return click;
}

}  // namespace vorlan
