#include "viewer/render/screens/overview_pixels.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/video_bios.h"
#include "viewer/console/console.h"
#include "viewer/render/engine.h"

namespace vorlan {
namespace {

using platform::Machine;

// The coloured band over the status row, from its bottom line (y = 463)
// up to its top line (y = 454).
constexpr std::array<std::uint8_t, 10> kBandColours = {15, 15, 11, 11, 3, 3, 9, 9, 1, 1};

// The text of the overview's status row.
constexpr std::string_view kMiniStatusText = " VorlanView   Viewing   +/- Change Delay   Delay:";

// Pixel masks: bit (dy * 2 + dx).
constexpr std::uint8_t px(int dx, int dy) { return static_cast<std::uint8_t>(1u << (dy * 2 + dx)); }

// Foreground pixels of each character's 2x4 pattern, for dx 0-1 from the
// left and dy 0-3 from the top; every other drawn code gets one mark.
constexpr std::array<std::uint8_t, 256> kGlyphs = [] {
  std::array<std::uint8_t, 256> g{};
  const std::uint8_t mark = px(0, 2) | px(0, 3) | px(1, 3);
  for (auto& v : g) v = mark;
  const std::uint8_t leftBar = px(0, 0) | px(0, 1) | px(0, 2) | px(0, 3);
  const std::uint8_t rightBar = px(1, 0) | px(1, 1) | px(1, 2) | px(1, 3);
  const std::uint8_t midLine = px(0, 2) | px(1, 2);
  g[32] = 0;
  g[176] = px(0, 0) | px(0, 1) | px(1, 1);
  g[177] = px(0, 0) | px(1, 0) | px(1, 1) | px(0, 2) | px(0, 3) | px(1, 3);
  g[178] = static_cast<std::uint8_t>(0xFF & ~px(1, 2));
  g[219] = 0xFF;
  g[220] = px(0, 2) | px(1, 2) | px(0, 3) | px(1, 3);
  g[223] = px(0, 0) | px(1, 0) | px(0, 1) | px(1, 1);
  for (int c : {221, 179, 180, 181, 182, 185, 186}) g[c] = leftBar;
  g[222] = rightBar;
  g[196] = g[205] = midLine;
  g[197] = leftBar | px(1, 2);
  for (int c : {183, 184, 187, 191}) g[c] = px(0, 2) | px(0, 3);
  for (int c : {188, 189, 190}) g[c] = px(0, 0) | px(0, 1) | px(0, 2);
  for (int c : {192, 193, 200, 202}) g[c] = px(0, 0) | px(0, 1) | px(0, 2) | px(1, 2);
  for (int c : {194, 195, 198, 199, 201, 203, 204, 218}) g[c] = px(0, 2) | px(1, 2) | px(0, 3);
  return g;
}();

}  // namespace

// Text in the overview as the BIOS writes it in a graphics mode: each
// character cell is painted whole, so new text never mixes with what stood
// there (the delay figure shrinks and grows in place).
void biosGraphicsText(Machine& m, int row, int col, std::string_view text, std::uint8_t colour) {
  if (text.empty()) return;
  int x0 = (col - 1) * 8, y0 = (row - 1) * 16;
  int x1 = x0 + static_cast<int>(text.size()) * 8 - 1;
  for (int y = y0; y < y0 + 16; ++y) platform::horizontalLine(m, x0, x1, y, 0);
  platform::graphicsText(m, row, col, text, colour);
}

// The band with its bottom line at y = bottom.
void drawBand(Machine& m, int bottom) {
  for (std::size_t i = 0; i < kBandColours.size(); ++i)
    platform::horizontalLine(m, 0, 639, bottom - static_cast<int>(i), kBandColours[i]);
}

void miniCellOrigin(int col, int row, int& x, int& y) {
  int strip = row / kMiniStripRows;
  x = 164 * strip + 2 * col;
  y = 4 * (row - kMiniStripRows * strip);
}

void drawMiniCell(Engine& e, int col, int row, std::uint8_t code, std::uint8_t attribute) {
  e.mini.stripIndex = static_cast<std::int16_t>(row / kMiniStripRows);
  int x = 0, y = 0;
  miniCellOrigin(col, row, x, y);
  auto background = static_cast<std::uint8_t>(attribute / 16);
  auto foreground = static_cast<std::uint8_t>(attribute - 16 * background);
  std::uint8_t glyph = kGlyphs[code];
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 2; ++dx)
      platform::putPixel(e.machine, x + dx, y + dy, (glyph & px(dx, dy)) ? foreground : background);
}

WideOverview wideOverview(int columns, int rows) {
  WideOverview w;
  w.columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // Strips 4 pixels apart, a cell's block as wide as they leave it; no
  // more strips than keep a cell a pixel wide (a piece wider than the
  // screen's pixels is drawn in one).
  const int most = std::max(1, 640 / (w.columns + 4));
  const auto widthScale = [&](int n) {
    return static_cast<double>(640 / n - (n > 1 ? 4 : 0)) / (2.0 * w.columns);
  };
  const double least = widthScale(most);
  // The layout with the largest cells that holds every row; a piece that
  // none holds takes the most strips, and the screen starts again.
  w.strips = most;
  w.scale = least;
  for (int n = 1; n <= most; ++n) {
    const int stripRows = (rows + n - 1) / n;
    const double scale = std::min(widthScale(n), kMiniLastRow / (4.0 * stripRows));
    if (scale >= least && scale > w.scale) {
      w.strips = n;
      w.scale = scale;
    }
  }
  w.stripWidth = 640 / w.strips;
  // Rows that fill a strip exactly are not lost to rounding.
  w.stripRows = std::max(1, static_cast<int>(kMiniLastRow / (4 * w.scale) + 1e-6));
  return w;
}

void drawWideMiniCell(Engine& e, const WideOverview& w, int col, int row, std::uint8_t code,
                      std::uint8_t attribute) {
  const int strip = row / w.stripRows;
  const int stripRow = row - strip * w.stripRows;
  const int left = strip * w.stripWidth;
  const auto at = [&](int cells, int dots) { return static_cast<int>(cells * dots * w.scale); };
  const int x0 = left + at(col, 2), x1 = left + at(col + 1, 2);
  const int y0 = at(stripRow, 4), y1 = at(stripRow + 1, 4);
  const auto background = static_cast<std::uint8_t>(attribute / 16);
  const auto foreground = static_cast<std::uint8_t>(attribute % 16);
  const std::uint8_t glyph = kGlyphs[code];
  // Each pixel takes the dot of the 2x4 block it falls on.
  for (int y = y0; y < y1; ++y) {
    const int dy = std::clamp(static_cast<int>(y / w.scale) - 4 * stripRow, 0, 3);
    for (int x = x0; x < x1; ++x) {
      const int dx = std::clamp(static_cast<int>((x - left) / w.scale) - 2 * col, 0, 1);
      platform::putPixel(e.machine, x, y, (glyph & px(dx, dy)) ? foreground : background);
    }
  }
}

void clearOverview(Engine& e) {
  platform::clearGraphics(e.machine, 0);
  miniStatus(e);
}

void miniStatus(Engine& e) {
  Machine& m = e.machine;
  std::string text(kMiniStatusText);
  text += shownNumber(delayPercent(e.settings.delay));
  text += "%   ";
  biosGraphicsText(m, 30, 1, text, 15);
  drawBand(m, kBandBottom);
  for (int x : {99, 179, 330}) platform::verticalLine(m, x, kBandBottom, 479, 15);
}

void bandWipe(Machine& m) {
  for (int i = 0; i <= 32; ++i) {
    drawBand(m, kBandBottom + i);
    platform::horizontalLine(m, 0, 639, kBandBottom - 10 + i, 0);
    retraceDelay(m, 25);
  }
}

}  // namespace vorlan
