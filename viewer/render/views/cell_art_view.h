// The viewer's roads for art read into cells (BinaryText, XBin, ArtWorx,
// iCE Draw, TundraDraw, PCBoard): the 25- and 50-line views draw it a row
// at a time, scrolling as a text file would; the scroll-back review moves
// through it a line or a screenful at a time; the overview draws it whole.
// A piece wider than the screen is panned half a screen at a time with Left
// and Right. Its own font and colours go into the character generator and
// the DAC while it is shown (shown_cell_look.h), and the viewer's own come
// back afterwards.
#pragma once

#include <string>
#include <string_view>

#include "platform/sequential_file.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;
struct ArtFileFacts;

// The columns shown, and the columns Left and Right move a wide piece by:
// half a screen.
inline constexpr int kShownColumns = kScreenCols;
inline constexpr int kPanStep = kShownColumns / 2;

// The next left edge after a Left (-1) or Right (+1) on a piece `width`
// columns wide: half a screen further, never past either end.
int pannedColumn(int left, int direction, int width);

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
