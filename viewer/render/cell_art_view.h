// The viewer's roads for art read into cells (BinaryText, XBin, ArtWorx,
// iCE Draw, TundraDraw, PCBoard): the 25- and 50-line views draw it a row
// at a time, scrolling as a text file would; the scroll-back review moves
// through it a line or a screenful at a time; the overview draws it whole.
// A piece wider than the screen is panned half a screen at a time with Left
// and Right. Its own font and colours go into the character generator and
// the DAC while it is shown, and the viewer's own come back afterwards.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/sequential_file.h"
#include "viewer/render/cell_art.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;
struct ArtFileFacts;

// The columns Left and Right move a wide piece by, and the columns shown.
inline constexpr int kPanStep = 40;
inline constexpr int kShownColumns = 80;

// The next left edge after a Left (-1) or Right (+1) on a piece `width`
// columns wide: half a screen further, never past either end.
int pannedColumn(int left, int direction, int width);

// The piece's own colours, when it brings them, into DAC entries 0-15.
void loadArtPalette(platform::Machine& m, const CellArt& art);

// While a piece is shown: its font in the character generator (the 8x16
// font from a font of 16 lines, the 8x8 font of the 50-line view from one
// of 8) and its palette in the DAC; the machine's own put back afterwards.
// A font of 512 glyphs takes both font blocks, the second 256 picked by
// attribute bit 3 through the character map select.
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

// Whether a file takes these roads: a form read into cells, or text art
// wider than the screen, which the engine draws whole first.
bool shownAsCells(const ArtFileFacts& facts);

// Reads the open file `file` as its facts name its form and shows it on the
// road of the view mode; a file that cannot be read, or does not hold such a
// picture, says why on the screen and waits for a key. Returns how the user
// ended it, as the text views do.
ViewEnd viewCellArt(Engine& e, platform::SequentialFile& file, std::string_view shownName,
                    const ArtFileFacts& facts);

}  // namespace vorlan
