#include "platform/display/web/web_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>

#include "platform/clock.h"
#include "platform/display/web/dom_keys.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video_bios.h"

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
  while (int kind = webTakeEvent(fields, name, sizeof name)) {
    switch (kind) {
      case kKey:
        if (auto key = biosKeyForDomKey(name, static_cast<char32_t>(fields[1]), fields[2]))
          pushKey(m, *key);
        break;
      case kPointer:
        pointerKnown_ = true;
        pointerX_ = fields[1];
        pointerY_ = fields[2];
        areaWidth_ = std::max(1, fields[3]);
        areaHeight_ = std::max(1, fields[4]);
        break;
      case kButtonDown: buttons_.press(fields[1]); break;
      case kButtonUp: buttons_.release(fields[1]); break;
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

void WebFrontEnd::deliverMouse(Machine& m) {
  if (!pointerKnown_ && !buttons_.pending()) return;
  DriverPoint p = lastDriverPoint_;
  if (pointerKnown_) {
    PointerSpace space{isTextMode(m.video.mode), textColumns(m)};
    p = hostToDriver(pointerX_, pointerY_, Rect{0, 0, areaWidth_, areaHeight_}, space);
  }
  int buttons = buttons_.pending() ? buttons_.deliver() : lastDriverButtons_;
  if (mouseDelivered_ && p == lastDriverPoint_ && buttons == lastDriverButtons_) return;
  setHostMouse(m, p.x, p.y, buttons);
  mouseDelivered_ = true;
  lastDriverPoint_ = p;
  lastDriverButtons_ = buttons;
}

bool WebFrontEnd::mouseNews(const Machine& m) const {
  if (buttons_.pending()) return true;
  if (!pointerKnown_) return false;
  PointerSpace space{isTextMode(m.video.mode), textColumns(m)};
  return !mouseDelivered_ || hostToDriver(pointerX_, pointerY_, Rect{0, 0, areaWidth_, areaHeight_},
                                          space) != lastDriverPoint_;
}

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
  deliverMouse(m);
}

void WebFrontEnd::waitForInput(Machine& m, std::int64_t deadline) {
  takeEvents(m);
  throwIfEnded();
  if (!keyboardEmpty(m) || mouseNews(m)) return;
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
  auto again = [&] {
    bool blinking = picture_.blinks() || picture_.showsCursor();
    return blinking ? std::min(nanosToNextBlink(t), kIdleWaitNanos) : kIdleWaitNanos;
  };
  bool phaseChanged = charsOn != charsOn_ || cursorOn != cursorOn_;
  if (!changed && !phaseChanged && !force) return again();
  if (!force && !pacer_.ready(t)) return pacer_.wait(t);

  int oldWidth = picture_.width(), oldHeight = picture_.height();
  RowSpan rows;
  if (changed) {
    Frame frame = captureFrame(m);
    shownChangeCount_ = m.video.changeCount;
    charsOn = true;
    cursorOn = frame.cursorVisible && !frame.graphics ? phase.cursorOn : false;
    for (std::size_t i = 1; i < frame.cells.size() && !frame.graphics; i += 2)
      if (frame.cells[i] & 0x80) charsOn = phase.charsOn;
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
