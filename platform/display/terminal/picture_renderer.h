// Graphics modes in a terminal: the frame buffer scaled to the terminal,
// drawn with Unicode block symbols, or with real pixels where the terminal
// speaks sixel or the kitty graphics protocol.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display/colour_depth.h"
#include "platform/display/terminal/chafa_module.h"
#include "platform/frame.h"

namespace platform {

// Chooses real pixels only where the terminal is known to show them and no
// multiplexer stands in between (tmux and screen drop or garble them).
// `chafa` null: no sixels, as libchafa is what knows the terminals that
// show them.
PixelProtocol detectPixelProtocol(char** environment, const ChafaCalls* chafa);

// The chafa module, loaded at the first call; null when this build has no
// libchafa or the module cannot be loaded (`problem` says why then).
const ChafaCalls* chafaCalls(std::string& problem);

// Where a picture stands among a terminal's cells: `cols` x `rows` cells
// from the 0-based cell (col, row).
struct CellBox {
  int col = 0, row = 0, cols = 0, rows = 0;
  bool operator==(const CellBox&) const = default;
};

// The largest box of whole cells, centred in a pane of cols x rows, that
// shows a picture in the 4:3 shape a VGA monitor gave every mode. Cells are
// cellWidth x cellHeight pixels, or taken as twice as tall as wide when the
// terminal does not say.
CellBox fitPictureCells(int cols, int rows, int cellWidth, int cellHeight);

class PictureRenderer {
 public:
  // Without a protocol it is found from the environment at the first
  // picture, when libchafa is loaded.
  explicit PictureRenderer(ColourDepth depth, std::optional<PixelProtocol> protocol = {});
  ~PictureRenderer();
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;

  // Appends what shows the frame's picture in a pane of cols x rows cells,
  // each cellWidth x cellHeight host pixels (0 when the terminal does not
  // say), in its own shape (fitPictureCells). Only rows that differ from the
  // last picture are written.
  void draw(const Frame& frame, int cols, int rows, int cellWidth, int cellHeight,
            std::string& out);
  void invalidate() {
    rowsShown_.clear();
    box_ = {};
  }
  // The text screen comes back: take away pictures the terminal keeps
  // apart from its cells (kitty images stay until deleted).
  void leave(std::string& out);
  // Why pictures are drawn with half blocks though this build has libchafa
  // (its module could not be loaded); empty otherwise.
  const std::string& problem() const { return problem_; }

 private:
  // At the first picture: libchafa and the terminal's description.
  void start();
  std::vector<std::string> rowsOf(const Frame& frame, int cols, int rows, int cellWidth,
                                  int cellHeight, bool& pixels);

  ColourDepth depth_;
  std::optional<PixelProtocol> protocol_;
  bool started_ = false;
  const ChafaCalls* chafa_ = nullptr;
  void* terminal_ = nullptr;  // chafa's description of the terminal
  std::string problem_;
  std::vector<std::string> rowsShown_;
  CellBox box_;  // where the rows shown stand
};

// Half blocks (upper half in the foreground colour, lower half in the
// background), each half the average of the pixels it covers: the drawing
// used when libchafa is not there.
std::vector<std::string> halfBlockRows(const Frame& frame, int cols, int rows, ColourDepth depth);

}  // namespace platform
