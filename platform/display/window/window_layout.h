// The arithmetic of the window, kept apart from SDL so it can be checked on
// its own: where the picture sits, how the host pointer becomes the mouse
// driver's position, and when the blinking parts of a text screen change.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle centred in an area of the given size: a VGA
// monitor filled the same 4:3 glass with every mode, 720x400 text included.
Rect fitFourByThree(int areaWidth, int areaHeight);
// Where a picture of that many pixels sits: at 4:3, or, when the piece
// asks for square pixels, at its own shape.
Rect fitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight,
                bool squarePixels);

// What the picture shows, for mapping the pointer.
struct PointerSpace {
  bool text = true;
  int cols = 80;  // text modes: 40 or 80 columns
};

struct DriverPoint {
  int x = 0, y = 0;
  bool operator==(const DriverPoint&) const = default;
};

// A host pointer position inside the window to the driver's virtual 640x200
// screen. Positions outside the picture stick to its edge. In text modes the
// driver reports whole cells, so positions come in steps of a cell (8 units,
// 16 in 40-column modes).
DriverPoint hostToDriver(int hostX, int hostY, const Rect& picture, const PointerSpace& space);

// VGA blink timing, from the 70 Hz vertical refresh of the text modes:
// blinking characters change every 16 frames (about twice a second for a
// whole cycle), the cursor every 8 frames.
inline constexpr std::int64_t kCharBlinkNanos = 16 * 1'000'000'000LL / 70;
inline constexpr std::int64_t kCursorBlinkNanos = 8 * 1'000'000'000LL / 70;

struct BlinkPhase {
  bool charsOn = true;   // blinking characters shown
  bool cursorOn = true;  // cursor drawn
  bool operator==(const BlinkPhase&) const = default;
};

BlinkPhase blinkPhaseAt(std::int64_t nanos);
// Time until the next change of either phase.
std::int64_t nanosToNextBlink(std::int64_t nanos);

// Mouse buttons as the program will poll them. A click that begins and ends
// between two polls is still seen as held once, so a quick tap is never lost.
class ButtonLatch {
 public:
  void press(int bit);
  void release(int bit);
  // The buttons to report now; releases held back for the poll take effect
  // after it.
  int deliver();
  // Whether the program has yet to be told the buttons as they now stand.
  bool pending() const { return deferred_ != 0 || reported_ != held_; }

 private:
  int held_ = 0;      // as the host reports them
  int reported_ = 0;  // as last delivered
  int fresh_ = 0;     // pressed since the last delivery
  int deferred_ = 0;  // released before a press was delivered
};

// Frames go out at the monitor's pace at most: present() is called from
// every wait and poll, far more often than that. A frame that took long to
// make holds the next one back in proportion, so a picture that changes
// all the time (the screen saver) costs a small share of the processor
// however large the window.
class FramePacer {
 public:
  // The share: a frame that took t keeps the next one back for t x share.
  static constexpr std::int64_t kCostShare = 40;

  explicit FramePacer(std::int64_t intervalNanos) : interval_(intervalNanos), gap_(intervalNanos) {}
  bool ready(std::int64_t now) const { return !any_ || now - last_ >= gap_; }
  // Time until ready, 0 when it is.
  std::int64_t wait(std::int64_t now) const;
  // A frame went out at `now`; making it took `took` nanoseconds.
  void sent(std::int64_t now, std::int64_t took = 0) {
    last_ = now;
    gap_ = std::max(interval_, took * kCostShare);
    any_ = true;
  }

 private:
  std::int64_t interval_;
  std::int64_t gap_;
  std::int64_t last_ = 0;
  bool any_ = false;
};

}  // namespace platform
