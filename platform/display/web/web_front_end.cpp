#include "platform/display/web/web_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>

#include "platform/clock.h"
#include "platform/display/web/dom_keys.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

// The browser's side, in the page's script (web/index.html: `Module.page`).
// clang-format off
EM_JS(int, webTakeEvent, (int* fields, char* name, int nameSize), {
  return Module.page.takeEvent(fields, name, nameSize);
});
EM_ASYNC_JS(void, webWait, (int milliseconds), {
  await Module.page.wait(milliseconds);
});
EM_JS(void, webPaint, (const void* pixels, int width, int height, int first, int last), {
  Module.page.paint(pixels, width, height, first, last);
});
// The driver's own pointer: the cell it stands on, or -1 when it is hidden.
EM_JS(void, webPointer, (int row, int col), { Module.page.pointer(row, col); });
EM_JS(void, webTone, (double frequency, double seconds), {
  Module.page.tone(frequency, seconds);
});
// clang-format on

namespace platform {
namespace {

// Longest idle wait before looking at the machine again, as the window's.
constexpr std::int64_t kIdleWaitNanos = 100'000'000;
// A program busy this long without waiting lets the page draw and answer.
constexpr std::int64_t kBusyNanos = 30'000'000;

// The events the page queues (Module.page.takeEvent).
enum EventKind {
  kNone = 0,
  kKey = 1,
  kPointer = 2,
  kButtonDown = 3,
  kButtonUp = 4,
  kWheel = 5,
  kEnd = 6
};

std::int64_t hostNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void WebFrontEnd::takeEvents(Machine& m) {
  int fields[5] = {};
  char name[32] = {};
  // Keys the buffer has no room for wait in the page, as a typist's would
  // wait for the machine.
  while (!keyboardFull(m)) {
    int kind = webTakeEvent(fields, name, sizeof name);
    if (kind == kNone) break;
    switch (kind) {
      case kKey:
        if (auto key = biosKeyForDomKey(name, static_cast<char32_t>(fields[1]), fields[2]))
          pushKey(m, *key);
        break;
      case kPointer:
        pointer_.moveTo(fields[1], fields[2]);
        areaWidth_ = std::max(1, fields[3]);
        areaHeight_ = std::max(1, fields[4]);
        break;
      case kButtonDown: pointer_.press(fields[1]); break;
      case kButtonUp: pointer_.release(fields[1]); break;
      case kWheel: mouseWheel(m, fields[1]); break;
      case kEnd: endRequested_ = true; break;
      default: break;
    }
  }
}

void WebFrontEnd::throwIfEnded() const {
  // The visitor gave other files or chose the other program: this run ends.
  if (endRequested_) throw ProgramEnd{0, true};
}

Rect WebFrontEnd::canvasArea() const { return Rect{0, 0, areaWidth_, areaHeight_}; }

void WebFrontEnd::yieldIfDue() {
  std::int64_t t = hostNanos();
  if (t - lastYield_ < kBusyNanos) return;
  webWait(0);
  lastYield_ = hostNanos();
}

void WebFrontEnd::pumpInput(Machine& m) {
  yieldIfDue();
  takeEvents(m);
  throwIfEnded();
  pointer_.deliver(m, canvasArea());
}

void WebFrontEnd::waitForInput(Machine& m, std::int64_t deadline) {
  takeEvents(m);
  throwIfEnded();
  if (!keyboardEmpty(m) || pointer_.news(m, canvasArea())) return;
  std::int64_t wait = show(m, false);
  if (deadline != kNoDeadline) wait = std::min(wait, deadline - machineNanos(m));
  if (wait > 0) {
    // Whole milliseconds, rounded up: the program wakes at its deadline or
    // just after it. The page ends the wait early when an event comes.
    webWait(static_cast<int>(std::clamp<std::int64_t>((wait + 999'999) / 1'000'000, 1, 1000)));
    lastYield_ = hostNanos();
  }
  takeEvents(m);
  throwIfEnded();
  show(m, false);
}

void WebFrontEnd::present(Machine& m) {
  if (!pacer_.ready(hostNanos())) return;
  show(m, false);
  yieldIfDue();
}

void WebFrontEnd::finish(Machine& m) { show(m, true); }

void WebFrontEnd::tone(double frequency, double seconds) { webTone(frequency, seconds); }

std::int64_t WebFrontEnd::show(Machine& m, bool force) {
  std::int64_t t = hostNanos();
  bool changed = picture_.empty() || m.video.changeCount != shownChangeCount_;
  BlinkPhase phase = blinkPhaseAt(t);
  bool charsOn = picture_.blinks() ? phase.charsOn : true;
  bool cursorOn = picture_.showsCursor() ? phase.cursorOn : false;
  auto again = [&] { return nanosToNextLook(picture_, t, kIdleWaitNanos); };
  bool phaseChanged = charsOn != charsOn_ || cursorOn != cursorOn_;
  if (!changed && !phaseChanged && !force) return again();
  if (!force && !pacer_.ready(t)) return pacer_.wait(t);

  int oldWidth = picture_.width(), oldHeight = picture_.height();
  RowSpan rows;
  if (changed) {
    Frame frame = captureFrame(m);
    shownChangeCount_ = m.video.changeCount;
    BlinkPhase own = framePhase(frame, phase);
    charsOn = own.charsOn;
    cursorOn = own.cursorOn;
    rows = picture_.update(frame, charsOn, cursorOn);
    int row = -1, col = -1;
    if (!pointerCell(frame, row, col)) row = col = -1;
    webPointer(row, col);
  } else if (phaseChanged) {
    rows = picture_.update(charsOn, cursorOn);
  }
  charsOn_ = charsOn;
  cursorOn_ = cursorOn;
  if (force || picture_.width() != oldWidth || picture_.height() != oldHeight)
    rows = {0, picture_.height()};
  if (!rows.empty() && !picture_.empty())
    webPaint(picture_.pixels().data(), picture_.width(), picture_.height(), rows.first, rows.last);
  pacer_.sent(t, picture_.frame().graphics ? hostNanos() - t : 0);
  return again();
}

}  // namespace platform
