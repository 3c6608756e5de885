// Graphics modes in a terminal: the frame buffer scaled to the terminal,
// drawn with Unicode block symbols, or with real pixels where the terminal
// speaks sixel or the kitty graphics protocol.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/terminal/colour_depth.h"
#include "platform/frame.h"

namespace platform {

enum class PixelProtocol { None, Sixel, Kitty };

// Chooses real pixels only where the terminal is known to show them and no
// multiplexer stands in between (tmux and screen drop or garble them).
PixelProtocol detectPixelProtocol(char** environment);

class PictureRenderer {
 public:
  PictureRenderer(ColourDepth depth, PixelProtocol protocol);
  ~PictureRenderer();
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;

  // Appends what shows the frame's picture over cols x rows cells, each
  // cellWidth x cellHeight host pixels (0 when the terminal does not say).
  // Only rows that differ from the last picture are written.
  void draw(const Frame& frame, int cols, int rows, int cellWidth, int cellHeight,
            std::string& out);
  void invalidate() { rowsShown_.clear(); }
  // The text screen comes back: take away pictures the terminal keeps
  // apart from its cells (kitty images stay until deleted).
  void leave(std::string& out);

 private:
  struct Chafa;
  std::vector<std::string> rowsOf(const Frame& frame, int cols, int rows, int cellWidth,
                                  int cellHeight, bool& pixels);

  ColourDepth depth_;
  PixelProtocol protocol_;
  std::unique_ptr<Chafa> chafa_;
  std::vector<std::string> rowsShown_;
};

// Half blocks (upper half in the foreground colour, lower half in the
// background), each half the average of the pixels it covers: the drawing
// used when libchafa is not there.
std::vector<std::string> halfBlockRows(const Frame& frame, int cols, int rows, ColourDepth depth);

}  // namespace platform
