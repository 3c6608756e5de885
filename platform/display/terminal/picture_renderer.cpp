#include "platform/display/terminal/picture_renderer.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "platform/display/raster.h"
#include "platform/display/terminal/cell_renderer.h"
#include "platform/module_loader.h"

namespace platform {
namespace {

bool hasEnv(char** env, const char* name, const char* part = nullptr) {
  if (!env) return false;
  std::size_t n = std::strlen(name);
  for (char** e = env; *e; ++e) {
    if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') {
      const char* value = *e + n + 1;
      return part ? std::strstr(value, part) != nullptr : *value != 0;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> halfBlockRows(const Frame& frame, int cols, int rows, ColourDepth depth) {
  RgbImage img = rasterize(frame);
  std::vector<std::string> out(static_cast<std::size_t>(rows));
  if (img.width <= 0 || img.height <= 0 || cols <= 0 || rows <= 0) return out;
  auto average = [&](int x0, int x1, int y0, int y1) {
    if (x1 <= x0) x1 = x0 + 1;
    if (y1 <= y0) y1 = y0 + 1;
    unsigned long sum[3] = {0, 0, 0}, count = 0;
    for (int y = y0; y < y1 && y < img.height; ++y)
      for (int x = x0; x < x1 && x < img.width; ++x) {
        const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
        for (int k = 0; k < 3; ++k) sum[k] += p[k];
        ++count;
      }
    if (count == 0) return std::uint32_t{0};
    return static_cast<std::uint32_t>(((sum[0] / count) << 16) | ((sum[1] / count) << 8) |
                                      (sum[2] / count));
  };
  for (int r = 0; r < rows; ++r) {
    std::string& line = out[static_cast<std::size_t>(r)];
    for (int c = 0; c < cols; ++c) {
      int x0 = c * img.width / cols, x1 = (c + 1) * img.width / cols;
      int yTop = (2 * r) * img.height / (2 * rows), yMid = (2 * r + 1) * img.height / (2 * rows),
          yEnd = (2 * r + 2) * img.height / (2 * rows);
      line += "\x1b[";
      appendColourSgr(line, depth, true, average(x0, x1, yTop, yMid), -1);
      line += ';';
      appendColourSgr(line, depth, false, average(x0, x1, yMid, yEnd), -1);
      line += "m\xe2\x96\x80";  // U+2580 upper half block
    }
    line += "\x1b[0m";
  }
  return out;
}

const ChafaCalls* chafaCalls(std::string& problem) {
#ifdef VORLAN_CHAFA_MODULE
  static std::string why;
  static const ChafaCalls* calls = [] {
    auto entry = reinterpret_cast<ChafaCallsEntry>(
        openModuleEntry(kChafaModuleFile, kChafaModuleEntry, why));
    return entry ? entry() : nullptr;
  }();
  problem = why;
  return calls;
#else
  problem.clear();  // built without libchafa: half blocks are all there is
  return nullptr;
#endif
}

PixelProtocol detectPixelProtocol(char** environment, const ChafaCalls* chafa) {
  if (hasEnv(environment, "TMUX") || hasEnv(environment, "STY")) return PixelProtocol::None;
  if (!chafa) return PixelProtocol::None;
  if (hasEnv(environment, "TERM", "kitty") || hasEnv(environment, "KITTY_WINDOW_ID"))
    return PixelProtocol::Kitty;
  return chafa->showsSixels(environment) ? PixelProtocol::Sixel : PixelProtocol::None;
}

PictureRenderer::PictureRenderer(ColourDepth depth, std::optional<PixelProtocol> protocol)
    : depth_(depth), protocol_(protocol) {}

PictureRenderer::~PictureRenderer() {
  if (chafa_) chafa_->closeTerminal(terminal_);
}

void PictureRenderer::start() {
  started_ = true;
  chafa_ = chafaCalls(problem_);
  if (chafa_) terminal_ = chafa_->openTerminal(::environ);
  if (!protocol_) protocol_ = detectPixelProtocol(::environ, chafa_);
  // Real pixels are drawn by libchafa alone.
  if (!chafa_) protocol_ = PixelProtocol::None;
}

std::vector<std::string> PictureRenderer::rowsOf(const Frame& frame, int cols, int rows,
                                                 int cellWidth, int cellHeight, bool& pixels) {
  if (!started_) start();
  pixels = false;
  if (!chafa_) return halfBlockRows(frame, cols, rows, depth_);
  pixels = protocol_ != PixelProtocol::None && cellWidth > 0 && cellHeight > 0;
  RgbImage img = rasterize(frame);
  if (img.width <= 0 || img.height <= 0)
    return std::vector<std::string>(static_cast<std::size_t>(rows));

  ChafaPicture picture;
  picture.rgb = img.rgb.data();
  picture.width = img.width;
  picture.height = img.height;
  picture.cols = cols;
  picture.rows = rows;
  picture.depth = depth_;
  if (pixels) {
    picture.pixels = *protocol_;
    picture.cellWidth = cellWidth;
    picture.cellHeight = cellHeight;
  }
  std::string text = chafa_->print(terminal_, picture);

  std::vector<std::string> out;
  if (pixels) {
    out.push_back(std::move(text));
    return out;
  }
  std::size_t start = 0;
  while (start <= text.size() && static_cast<int>(out.size()) < rows) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start) + "\x1b[0m");
    start = end + 1;
  }
  out.resize(static_cast<std::size_t>(rows));
  return out;
}

void PictureRenderer::leave(std::string& out) {
  if (protocol_ == PixelProtocol::Kitty) out += "\x1b_Ga=d\x1b\\";  // delete every image
  rowsShown_.clear();
}

CellBox fitPictureCells(int cols, int rows, int cellWidth, int cellHeight) {
  if (cols <= 0 || rows <= 0) return {};
  // A cell's width and height as the picture sees them.
  const long long w = cellWidth > 0 && cellHeight > 0 ? cellWidth : 1;
  const long long h = cellWidth > 0 && cellHeight > 0 ? cellHeight : 2;
  CellBox box;
  box.rows = rows;
  box.cols = static_cast<int>((4 * h * rows + (3 * w) / 2) / (3 * w));
  if (box.cols > cols) {
    box.cols = cols;
    box.rows = static_cast<int>((3 * w * cols + (4 * h) / 2) / (4 * h));
  }
  box.cols = std::clamp(box.cols, 1, cols);
  box.rows = std::clamp(box.rows, 1, rows);
  box.col = (cols - box.cols) / 2;
  box.row = (rows - box.rows) / 2;
  return box;
}

void PictureRenderer::draw(const Frame& frame, int cols, int rows, int cellWidth, int cellHeight,
                           std::string& out) {
  const CellBox box = fitPictureCells(cols, rows, cellWidth, cellHeight);
  if (box != box_) {
    // The pane changed its shape: nothing of a picture drawn before may
    // stay beside the new one.
    out += "\x1b[0m\x1b[2J";
    rowsShown_.clear();
    box_ = box;
  }
  bool pixels = false;
  std::vector<std::string> next = rowsOf(frame, box.cols, box.rows, cellWidth, cellHeight, pixels);
  if (pixels) {
    out += "\x1b[0m";
    appendCursorTo(out, box.row, box.col);
    out += next.empty() ? std::string() : next[0];
    rowsShown_.clear();
    return;
  }
  bool full = rowsShown_.size() != next.size();
  for (std::size_t r = 0; r < next.size(); ++r) {
    if (!full && next[r] == rowsShown_[r]) continue;
    appendCursorTo(out, box.row + static_cast<int>(r), box.col);
    out += next[r];
  }
  rowsShown_ = std::move(next);
}

}  // namespace platform
