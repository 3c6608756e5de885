// A text screen as it changes over time, written as an animated GIF: each
// change as the smallest rectangle of cells around it, shown until the next
// change, with blinking characters in their visible half (as a picture of
// the screen shows them). A screen with blinking characters can end in the
// two halves of the blink, at the rate a VGA blinks them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/gif_writer.h"
#include "platform/frame.h"

namespace platform {

// A VGA blinks text every 16 frames of its 70 a second, each way; a GIF
// counts in hundredths of a second.
inline constexpr int kBlinkPhaseCentis = 23;

struct CellRect {
  int col = 0, row = 0, cols = 0, rows = 0;  // 0-based; empty when cols is 0
  bool empty() const { return cols == 0; }
};

// The cells whose blinking shows (a glyph with dots, in a colour other than
// its background) in the first `rows` rows of a text frame; empty when none
// blink or bit 7 is a bright background.
CellRect blinkingCells(const Frame& f, int rows);

class GifRecorder {
 public:
  // A picture of the first `rows` rows of screens shaped as `like` (columns,
  // font size); lower rows of the screens shown are left out. `loops`: the
  // animation starts over for ever.
  std::string open(const std::string& path, const Frame& like, int rows, bool loops);
  // The screen as it is from `centis` hundredths of a second on; nothing is
  // written when no cell changed.
  std::string show(const Frame& f, std::int64_t centis);
  // The last screen, from `centis` on: it stays `holdCentis`, or, when
  // characters on it blink and `blinkLoop` is set, blinks for about that
  // long, ending in the visible half. A screen that is the whole recording
  // and blinks becomes two frames, the hidden half and the visible one.
  // Then the file is put in its place.
  std::string finish(const Frame& last, std::int64_t centis, int holdCentis, bool blinkLoop);

 private:
  // A screen seen, with what the picture showed before it (none for the
  // first): the pixels alike in both are left transparent.
  struct Shown {
    Frame screen;
    bool blinkOn = true;
  };
  struct Pending {
    Shown after;
    std::optional<Shown> before;
    CellRect cells;
    std::int64_t start = 0;
  };
  // The blinking cells of `screen` going over to one half of the blink.
  static Pending blinkPhase(const Frame& screen, const CellRect& blink, bool visible);
  std::string flush(std::int64_t until);
  std::string write(const Pending& p, int delay);

  GifWriter writer_;
  int rows_ = 0, cols_ = 0, cellW_ = 9, cellH_ = 16;
  std::optional<Frame> latest_;  // what the picture shows once `pending_` is drawn
  std::optional<Pending> pending_;
  int frames_ = 0;  // frames written
};

}  // namespace platform
