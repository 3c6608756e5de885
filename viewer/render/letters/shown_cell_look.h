// While a piece read into cells is shown, the machine draws it in its own
// look: its font in the character generator (the 8x16 font from a font of
// 16 lines, the 8x8 font of the 50-line view from one of 8) and its palette
// in the DAC; the machine's own put back afterwards. A font of 512 glyphs
// takes both font blocks, the second 256 picked by attribute bit 3 through
// the character map select.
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
  decltype(platform::VideoState::dac) dac_;
};

}  // namespace vorlan
