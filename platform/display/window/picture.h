// The picture the window shows, kept as 32-bit pixels at the frame's own
// size (720x400 for text) and brought up to date row by row: a frame that
// differs from the last in a few cells costs the rasterising of a few rows,
// and only those rows are scaled and sent to the desktop.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/window/window_layout.h"
#include "platform/frame.h"

namespace platform {

// Pixel rows [first, last) of the picture; empty when first == last.
struct RowSpan {
  int first = 0;
  int last = 0;
  bool empty() const { return first >= last; }
  bool operator==(const RowSpan&) const = default;
};

class Picture {
 public:
  // Brings the pixels up to date with `frame` drawn at the blink phase
  // (blinking characters shown, cursor drawn). Returns the pixel rows that
  // changed; all of them when the size, mode, font, palette or the
  // meaning of attribute bit 7 changed.
  RowSpan update(const Frame& frame, bool charsOn, bool cursorOn);
  // The same frame at another blink phase.
  RowSpan update(bool charsOn, bool cursorOn);

  bool empty() const { return width_ == 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }  // 0x00RRGGBB
  const Frame& frame() const { return frame_; }
  // Whether a blink phase change would change the picture.
  bool blinks() const { return blinks_; }
  bool showsCursor() const { return cursorShown_; }
  // Pixel rows rasterised so far (the work done, for measuring).
  std::uint64_t rowsRasterised() const { return rowsRasterised_; }

 private:
  void rasteriseTextRows(int firstRow, int lastRow);
  void rasteriseGraphicsRows(int first, int last);

  Frame frame_;
  bool have_ = false;
  bool charsOn_ = true;
  bool cursorOn_ = false;
  bool blinks_ = false;
  bool cursorShown_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::uint64_t rowsRasterised_ = 0;
};

// The blink phase a newly captured frame is drawn at: its blinking
// characters and its cursor follow `now`; a frame without them shows its
// characters and no cursor.
BlinkPhase framePhase(const Frame& frame, BlinkPhase now);
// The longest a front end showing the picture waits before looking at the
// machine again: the next blink change, or `idle` when nothing blinks.
std::int64_t nanosToNextLook(const Picture& picture, std::int64_t now, std::int64_t idle);

// Scales pixel rows [first, last) of a source picture into the rectangle
// `to` of a 32-bit destination (pitch in pixels), each destination pixel
// taking the source pixel it falls on, so pixels stay sharp and a partial
// update is pixel for pixel what a whole one would draw. Returns the
// destination rows written.
RowSpan scaleRows(const std::uint32_t* source, int sourceWidth, int sourceHeight, RowSpan rows,
                  std::uint32_t* destination, int destinationPitch, const Rect& to);

}  // namespace platform
