// A text screen as it changes over time, written as an animated GIF: each
// change as the smallest rectangle of cells around it, shown until the next
// change, with blinking characters in their visible half (as a picture of
// the screen shows them). A screen with blinking characters can end in the
// two halves of the blink, at the rate a VGA blinks them.
#pragma once

#include <cstdint>
#include <functional>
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

// How the cells of a screen are drawn in the picture: the size of a cell in
// pixels, the picture's colours, and one row of cells as indices of them
// (`paintRow`: cellHeight lines of cols x cellWidth pixels, a byte a pixel,
// with blinking characters shown or hidden).
struct ScreenLook {
  int cellWidth = 9, cellHeight = 16;
  std::vector<GifColour> colours;  // 1 to kMaxGifColours
  std::function<void(const Frame& screen, int row, bool blinkOn, std::uint8_t* out)> paintRow;
};

// A text screen as a VGA draws it (textRowColours), in the colours of the
// frame `like`.
ScreenLook textLook(const Frame& like);

// The cells whose blinking shows (their two halves differ as `look` draws
// them) in the first `rows` rows of a text frame; empty when none blink.
CellRect blinkingCells(const Frame& f, int rows, const ScreenLook& look);
inline CellRect blinkingCells(const Frame& f, int rows) {
  return blinkingCells(f, rows, textLook(f));
}

class GifRecorder {
 public:
  // A picture of the first `rows` rows of screens as wide as `like`, drawn
  // as `look` draws them; lower rows of the screens shown are left out.
  // `lines`, when given, is the picture's height: the rows' lines are
  // stretched to it as writeTextPng stretches them. `loops`: the animation
  // starts over for ever.
  std::string open(const std::string& path, const Frame& like, int rows, bool loops,
                   ScreenLook look, int lines = 0);
  // As a VGA draws text in the frame's font and colours.
  std::string open(const std::string& path, const Frame& like, int rows, bool loops) {
    return open(path, like, rows, loops, textLook(like));
  }
  // The screen as it is from `centis` hundredths of a second on; nothing is
  // written when no cell changed.
  std::string show(const Frame& f, std::int64_t centis);
  // The last screen, from `centis` on: it stays `holdCentis`; when
  // characters on it blink and `blinkLoop` is set, the hold ends in one
  // blink, the hidden half and then the visible one (the GIF's loop brings
  // it round again). A screen that is the whole recording and blinks
  // becomes two frames, the hidden half and the visible one, for ever.
  // Then the file is put in its place.
  std::string finish(const Frame& last, std::int64_t centis, int holdCentis, bool blinkLoop);
  // The bytes of the GIF written so far.
  std::uint64_t bytesWritten() const { return writer_.bytesWritten(); }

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
  // The first line of the picture that shows line `drawn` of the rows or
  // one below it, and the line of the rows that picture line `y` shows.
  int pictureLine(int drawn) const;
  int drawnLine(int y) const;

  GifWriter writer_;
  ScreenLook look_;
  int rows_ = 0, cols_ = 0, cellW_ = 9, cellH_ = 16;
  int lines_ = 0;                   // the picture's height: rows_ x cellH_, or stretched
  int charHeight_ = 16, dots_ = 9;  // of the screens recorded
  std::optional<Frame> latest_;     // what the picture shows once `pending_` is drawn
  std::optional<Pending> pending_;
  int frames_ = 0;  // frames written
};

}  // namespace platform
