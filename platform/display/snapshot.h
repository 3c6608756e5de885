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
std::string snapshotText(const Frame& frame);   // header + rows
std::string snapshotCells(const Frame& frame);  // header + rows of "CCAA" groups
// Writes DIR/NAME.txt, .cells (text modes) and .png; returns an error or "".
std::string writeSnapshot(const std::string& dir, const std::string& name, const Frame& frame);

}  // namespace platform
