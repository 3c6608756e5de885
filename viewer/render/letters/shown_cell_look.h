// While a piece read into cells is shown, the machine draws it in its own
// look: its font in the character generator at the height it was drawn
// for, which gives the screen its rows (25 of 16 lines, 50 of 8, 28 of
// 14 ...), and its palette in the DAC; the machine's own put back
// afterwards, the rows too. A font of 512 glyphs takes both font blocks,
// the second 256 picked by attribute bit 3 through the character map
// select.
#pragma once

#include "platform/machine.h"
#include "viewer/render/cell_forms/cell_art.h"

namespace vorlan {

// The piece's own colours, when it brings them, into DAC entries 0-15.
void loadArtPalette(platform::Machine& m, const CellArt& art);

class ShownCellLook {
 public:
  ShownCellLook(platform::Machine& m, const CellArt& art);
  ~ShownCellLook();
  ShownCellLook(const ShownCellLook&) = delete;
  ShownCellLook& operator=(const ShownCellLook&) = delete;

 private:
  platform::Machine& m_;
  decltype(platform::VideoState::font16) font16_;
  decltype(platform::VideoState::font8) font8_;
  decltype(platform::VideoState::secondFont16) secondFont16_;
  decltype(platform::VideoState::secondFont8) secondFont8_;
  int charMapA_;
  int charMapB_;
  // The screen's rows and letter height before the piece, and as its font
  // left them.
  int rows_;
  int charHeight_;
  int pieceRows_ = 0;
  int pieceCharHeight_ = 0;
  decltype(platform::VideoState::dac) dac_;
};

}  // namespace vorlan
