// Where a terminal cell lies on the mouse driver's 640x200 virtual screen.
#pragma once

namespace platform {

// `cols` x `rows` cells cover the virtual screen (the text screen's size, or
// the whole terminal for a picture); cells outside it clamp to its edge.
void mouseToVirtual(int col, int row, int cols, int rows, int& x, int& y);

}  // namespace platform
