#include "platform/display/terminal/mouse_mapping.h"

#include <algorithm>

namespace platform {

void mouseToVirtual(int col, int row, int cols, int rows, int& x, int& y) {
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  col = std::clamp(col, 0, cols - 1);
  row = std::clamp(row, 0, rows - 1);
  // The first virtual unit of the cell: 80x25 gives multiples of 8, as the
  // driver reports in text mode.
  x = col * 640 / cols;
  y = row * 200 / rows;
}

}  // namespace platform
