#include "platform/display/snapshot.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/display/output_file.h"
#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/font_sets.h"

namespace platform {

std::string snapshotHeader(const Frame& f) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "mode=%02X cols=%d rows=%d page=%d cursor=%d,%d,%s", f.mode,
                f.cols, f.rows, f.page, f.cursorRow + 1, f.cursorCol + 1,
                (!f.graphics && f.cursorVisible) ? "visible" : "hidden");
  return buf;
}

std::string snapshotText(const Frame& f) {
  std::string out = snapshotHeader(f) + "\n";
  if (f.graphics) return out;
  for (int r = 0; r < f.rows; ++r) {
    for (int c = 0; c < f.cols; ++c)
      appendUtf8(
          out, shownCharacter(f.fontSet, f.cells[(static_cast<std::size_t>(r) * f.cols + c) * 2]));
    out += '\n';
  }
  return out;
}

std::string snapshotCells(const Frame& f, bool allColours) {
  std::string out = snapshotHeader(f) + "\n";
  if (f.graphics) return out;
  const bool colours = allColours || !f.exact.empty();
  const auto palette = textColours(f);
  char buf[32];
  for (int r = 0; r < f.rows; ++r) {
    for (int c = 0; c < f.cols; ++c) {
      std::size_t i = (static_cast<std::size_t>(r) * f.cols + c) * 2;
      std::snprintf(buf, sizeof buf, "%s%02X%02X", c ? " " : "", f.cells[i], f.cells[i + 1]);
      out += buf;
      if (!colours) continue;
      // The colours as drawn where the attribute read plainly (foreground
      // bits 0-3, background bits 4-6, the standard colours) does not give
      // them.
      const CellRgb drawn = cellRgb(f, palette, i / 2);
      const Rgb fg = kVgaColours[f.cells[i + 1] & 15], bg = kVgaColours[(f.cells[i + 1] >> 4) & 7];
      if (drawn.fg != fg || drawn.bg != bg) {
        std::snprintf(buf, sizeof buf, "/%06X/%06X", drawn.fg, drawn.bg);
        out += buf;
      }
    }
    out += '\n';
  }
  return out;
}

std::string writeSnapshot(const std::string& dir, const std::string& name, const Frame& frame) {
  std::string base = dir + "/" + name;
  std::string err = writeOutputFile(base + ".txt", snapshotText(frame));
  if (!err.empty()) return err;
  if (!frame.graphics) {
    err = writeOutputFile(base + ".cells", snapshotCells(frame));
    if (!err.empty()) return err;
  }
  return frame.graphics ? writePng(base + ".png", rasterize(frame))
                        : writeTextPng(base + ".png", frame);
}

}  // namespace platform
