// Snapshots of the displayed screen: NAME.txt (rows as UTF-8), NAME.cells
// (rows as character/attribute hex pairs) and NAME.png.
//
// Both text files start with the header line
//   mode=XX cols=C rows=R page=P cursor=ROW,COL,visible|hidden
// (mode in hex, cursor 1-based). Graphics modes write the header alone in
// NAME.txt and the frame buffer as NAME.png.
#pragma once

#include <string>

#include "platform/frame.h"

namespace platform {

std::string snapshotHeader(const Frame& frame);
std::string snapshotText(const Frame& frame);  // header + rows
// Header + rows of "CCAA" groups. A cell whose colours are not those of its
// attribute read plainly (the standard colours of the foreground in bits
// 0-3 and the background in bits 4-6) has them after it as drawn:
// "CCAA/RRGGBB/RRGGBB", foreground then background. Only frames with exact
// colours say so, unless `allColours` (a piece's own palette, bright
// backgrounds, 512 characters) asks for every such cell.
std::string snapshotCells(const Frame& frame, bool allColours = false);
// Writes DIR/NAME.txt, .cells (text modes) and .png; returns an error or "".
std::string writeSnapshot(const std::string& dir, const std::string& name, const Frame& frame);

}  // namespace platform
