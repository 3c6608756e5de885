#include "platform/video_bios.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/builtin_font.h"
#include "platform/clock.h"
#include "platform/speaker.h"

namespace platform {
namespace {

struct ModeInfo {
  int mode;
  bool text;
  int cols;   // text columns
  int width;  // graphics pixels
  int height;
  int needKb;  // video memory a VESA mode needs
};

constexpr ModeInfo kModes[] = {
    {0x00, true, 40, 0, 0, 0},
    {0x01, true, 40, 0, 0, 0},
    {0x02, true, 80, 0, 0, 0},
    {0x03, true, 80, 0, 0, 0},
    {0x07, true, 80, 0, 0, 0},
    {0x12, false, 80, 640, 480, 0},
    {0x13, false, 40, 320, 200, 0},
    {0x100, false, 80, 640, 400, 256},
    {0x101, false, 80, 640, 480, 512},
    {0x103, false, 100, 800, 600, 512},
    {0x105, false, 128, 1024, 768, 1024},
};

const ModeInfo* findMode(int mode) {
  for (const auto& info : kModes)
    if (info.mode == mode) return &info;
  return nullptr;
}

// The 16 colours of the standard EGA/VGA palette as 6-bit DAC values.
constexpr std::uint8_t kStandardDac[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

void loadStandardDac(Machine& m) {
  m.video.dac.fill(0);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) m.video.dac[i * 3 + c] = kStandardDac[i][c];
  // Mode 13h's default palette continues with a grey ramp; enough for a
  // picture drawn before its palette is loaded to show something sane.
  for (int i = 16; i < 32; ++i) {
    auto g = static_cast<std::uint8_t>((i - 16) * 63 / 15);
    for (int c = 0; c < 3; ++c) m.video.dac[i * 3 + c] = g;
  }
}

// Byte offset of a 0-based cell of the displayed page.
std::uint32_t displayedCell(const Machine& m, int row, int col) {
  return static_cast<std::uint32_t>(displayedPageStart(m) + (row * textColumns(m) + col) * 2);
}

void scrollRect(Machine& m, bool up, int lines, std::uint8_t attr, int row1, int col1, int row2,
                int col2) {
  if (!isTextMode(m.video.mode)) return;
  int rows = textRows(m), cols = textColumns(m);
  row1 = std::clamp(row1, 0, rows - 1);
  row2 = std::clamp(row2, 0, rows - 1);
  col1 = std::clamp(col1, 0, cols - 1);
  col2 = std::clamp(col2, 0, cols - 1);
  if (row2 < row1 || col2 < col1) return;
  std::uint32_t size = 0;
  std::uint8_t* cells = textMemory(m, textSegment(m), size);
  scrollCells(cells, size, displayedPageStart(m), cols * 2, up, lines, attr, row1, col1, row2,
              col2);
  touchVideo(m);
}

}  // namespace

void setTextLayout(Machine& m, int rows, int charHeight) {
  m.video.charHeight = charHeight;
  m.video.ownTextRows = 0;
  setBiosByte(m, kBdaRowsMinus1, static_cast<std::uint8_t>(rows - 1));
  setBiosWord(m, kBdaCharHeight, static_cast<std::uint16_t>(charHeight));
  int cols = textColumns(m);
  // Pages of 80x25 lie 4096 bytes apart, pages of 80x50 8192 apart; a
  // taller screen takes what it needs, up to all of text memory.
  int pageBytes = cols * rows * 2;
  int pageSize = 2048;
  while (pageSize < pageBytes && pageSize < static_cast<int>(kColourTextSize)) pageSize *= 2;
  setBiosWord(m, kBdaPageSize, static_cast<std::uint16_t>(pageSize));
  setActivePage(m, 0);
  touchVideo(m);
}

int rowsOfHeight(const Machine& m, int lines) {
  lines = std::clamp(lines, 1, kMaxCharHeight);
  const int rowBytes = 2 * std::max(textColumns(m), 1);
  return std::min(kTextScanLines / lines, static_cast<int>(kColourTextSize) / rowBytes);
}

void scrollCells(std::uint8_t* cells, std::uint32_t size, std::int64_t base, int stride, bool up,
                 int lines, std::uint8_t attr, int row1, int col1, int row2, int col2) {
  if (!cells || row2 < row1 || col2 < col1) return;
  int height = row2 - row1 + 1;
  if (lines <= 0 || lines >= height) lines = height;
  std::int64_t width = static_cast<std::int64_t>(col2 - col1 + 1) * 2;
  auto rowStart = [&](int r) { return base + static_cast<std::int64_t>(r) * stride + col1 * 2; };
  auto inside = [&](std::int64_t off) { return off >= 0 && off + width <= size; };
  auto copyRow = [&](int from, int to) {
    std::int64_t src = rowStart(from), dst = rowStart(to);
    if (inside(src) && inside(dst)) {
      std::memmove(cells + dst, cells + src, static_cast<std::size_t>(width));
      return;
    }
    // A row that crosses the end of memory: what lies beyond reads as 0 and
    // takes no writes.
    for (std::int64_t i = 0; i < width; ++i) {
      std::int64_t s = src + i, d = dst + i;
      if (d >= 0 && d < size) cells[d] = (s >= 0 && s < size) ? cells[s] : 0;
    }
  };
  auto blankRow = [&](int r) {
    std::int64_t dst = rowStart(r);
    if (inside(dst)) {
      fillCells(cells + dst, static_cast<std::size_t>(width / 2), ' ', attr);
      return;
    }
    for (std::int64_t i = 0; i < width; i += 2) {
      if (dst + i >= 0 && dst + i < size) cells[dst + i] = ' ';
      if (dst + i + 1 >= 0 && dst + i + 1 < size) cells[dst + i + 1] = attr;
    }
  };
  // Whole rows inside the memory move in one piece.
  std::int64_t first = rowStart(row1), last = rowStart(row2) + width;
  if (width == stride && first >= 0 && last <= size && lines < height) {
    std::size_t keep = static_cast<std::size_t>(height - lines) * static_cast<std::size_t>(stride);
    std::size_t shift = static_cast<std::size_t>(lines) * static_cast<std::size_t>(stride);
    if (up)
      std::memmove(cells + first, cells + first + shift, keep);
    else
      std::memmove(cells + first + shift, cells + first, keep);
    for (int r = 0; r < lines; ++r) blankRow(up ? row2 - r : row1 + r);
    return;
  }
  scrollRowByRow(up, lines, row1, row2, copyRow, blankRow);
}

bool isTextMode(int mode) { return mode <= 3 || mode == 7; }

std::uint8_t biosByte(const Machine& m, int offset) {
  return m.video.biosData[static_cast<std::size_t>(offset) & 0xFF];
}
std::uint16_t biosWord(const Machine& m, int offset) {
  return static_cast<std::uint16_t>(biosByte(m, offset) | (biosByte(m, offset + 1) << 8));
}
void setBiosByte(Machine& m, int offset, std::uint8_t value) {
  m.video.biosData[static_cast<std::size_t>(offset) & 0xFF] = value;
}
void setBiosWord(Machine& m, int offset, std::uint16_t value) {
  setBiosByte(m, offset, static_cast<std::uint8_t>(value & 0xFF));
  setBiosByte(m, offset + 1, static_cast<std::uint8_t>(value >> 8));
}

int textColumns(const Machine& m) { return biosWord(m, kBdaColumns); }
int textRows(const Machine& m) { return biosByte(m, kBdaRowsMinus1) + 1; }
int displayedPageStart(const Machine& m) { return biosWord(m, kBdaPageStart); }
int activePage(const Machine& m) { return biosByte(m, kBdaActivePage); }

void setActivePage(Machine& m, int page) {
  int pages = static_cast<int>(kColourTextSize / std::max<int>(1, biosWord(m, kBdaPageSize)));
  if (page < 0 || page >= pages) return;
  setBiosByte(m, kBdaActivePage, static_cast<std::uint8_t>(page));
  setBiosWord(m, kBdaPageStart, static_cast<std::uint16_t>(page * biosWord(m, kBdaPageSize)));
  touchVideo(m);
}

void pokeText(Machine& m, std::uint16_t segment, std::uint32_t offset, std::uint8_t value) {
  std::uint32_t size = 0;
  std::uint8_t* buffer = textMemory(m, segment, size);
  // Front ends that present only changes must see direct writes too.
  if (offset < size && buffer[offset] != value) {
    buffer[offset] = value;
    touchVideo(m);
  }
  // A cell written here is no longer art's: it shows its attribute.
  if (offset < size && segment == kColourSegment && !m.video.exactText.empty())
    m.video.exactText[offset / 2] = ExactCell{};
}

std::uint8_t peekText(const Machine& m, std::uint16_t segment, std::uint32_t offset) {
  std::uint32_t size = 0;
  const std::uint8_t* buffer = textMemory(const_cast<Machine&>(m), segment, size);
  return offset < size ? buffer[offset] : 0;
}

std::uint16_t textSegment(const Machine& m) {
  return m.video.mode == 7 ? kMonoSegment : kColourSegment;
}

bool setVideoMode(Machine& m, int mode) {
  const ModeInfo* info = findMode(mode);
  if (!info) return false;
  if (info->needKb > 0 &&
      (m.config.chipset < 1 || m.config.chipset > 20 || m.config.videoMemoryKb < info->needKb))
    return false;
  VideoState& v = m.video;
  v.mode = mode;
  v.blinkEnabled = true;
  v.exactText.clear();
  v.ownTextRows = 0;
  setBiosByte(m, kBdaVideoMode, static_cast<std::uint8_t>(mode & 0xFF));
  setBiosWord(m, kBdaColumns, static_cast<std::uint16_t>(info->cols));
  setBiosWord(m, kBdaCrtPort, mode == 7 ? 0x3B4 : 0x3D4);
  for (int p = 0; p < 8; ++p) setBiosWord(m, kBdaCursorPos + p * 2, 0);
  loadStandardDac(m);
  if (info->text) {
    v.gfxWidth = v.gfxHeight = 0;
    v.frameBuffer.clear();
    v.font16 = builtinFont8x16();
    v.fontSet = 0;
    v.charMapA = v.charMapB = 0;
    v.dots = 9;
    v.squarePixels = false;
    setTextLayout(m, 25, 16);
    // A mode set clears the text memory to grey blanks.
    if (mode == 7) {
      for (std::uint32_t i = 0; i < kMonoTextSize; i += 2) {
        v.monoText[i] = ' ';
        v.monoText[i + 1] = 7;
      }
    } else {
      for (std::uint32_t i = 0; i < kColourTextSize; i += 2) {
        v.colourText[i] = ' ';
        v.colourText[i + 1] = 7;
      }
    }
    setCursorShape(m, 6, 7);
  } else {
    v.gfxWidth = info->width;
    v.gfxHeight = info->height;
    v.frameBuffer.assign(static_cast<std::size_t>(info->width) * info->height, 0);
    v.charHeight = 16;
    setBiosByte(m, kBdaRowsMinus1, static_cast<std::uint8_t>(info->height / 16 - 1));
    setBiosWord(m, kBdaCharHeight, 16);
    setBiosWord(m, kBdaPageStart, 0);
    setBiosByte(m, kBdaActivePage, 0);
  }
  touchVideo(m);
  return true;
}

int getVideoMode(const Machine& m) { return m.video.mode; }

void markOwnTextRow(Machine& m, int row) {
  if (row < 0 || row >= 64) return;
  m.video.ownTextRows |= std::uint64_t{1} << row;
  touchVideo(m);
}

void setCursorPosition(Machine& m, int page, int row, int col) {
  if (page < 0 || page > 7) return;
  setBiosWord(m, kBdaCursorPos + page * 2,
              static_cast<std::uint16_t>(((row & 0xFF) << 8) | (col & 0xFF)));
  touchVideo(m);
}

void getCursorPosition(const Machine& m, int page, int& row, int& col) {
  std::uint16_t w = biosWord(m, kBdaCursorPos + (page & 7) * 2);
  row = w >> 8;
  col = w & 0xFF;
}

void setCursorShape(Machine& m, int start, int end) {
  m.video.cursorStart = static_cast<std::uint8_t>(start & 0x1F);
  m.video.cursorEnd = static_cast<std::uint8_t>(end & 0x1F);
  m.video.cursorHidden = (start & 0x20) != 0;
  setBiosWord(m, kBdaCursorShape, static_cast<std::uint16_t>(((start & 0xFF) << 8) | (end & 0xFF)));
  touchVideo(m);
}

void readCharAttr(const Machine& m, int page, std::uint8_t& ch, std::uint8_t& attr) {
  int row = 0, col = 0;
  getCursorPosition(m, page, row, col);
  std::uint32_t off = static_cast<std::uint32_t>((page & 7) * biosWord(m, kBdaPageSize) +
                                                 (row * textColumns(m) + col) * 2);
  if (m.video.mode == 7) off = static_cast<std::uint32_t>((row * textColumns(m) + col) * 2);
  ch = peekText(m, textSegment(m), off);
  attr = peekText(m, textSegment(m), off + 1);
}

void writeCharAttr(Machine& m, int page, std::uint8_t ch, std::uint8_t attr, int count) {
  int row = 0, col = 0;
  getCursorPosition(m, page, row, col);
  std::uint32_t off = static_cast<std::uint32_t>((page & 7) * biosWord(m, kBdaPageSize) +
                                                 (row * textColumns(m) + col) * 2);
  if (m.video.mode == 7) off = static_cast<std::uint32_t>((row * textColumns(m) + col) * 2);
  std::uint32_t pageEnd =
      off +
      static_cast<std::uint32_t>((textRows(m) * textColumns(m) - (row * textColumns(m) + col)) * 2);
  for (int i = 0; i < count && off < pageEnd; ++i, off += 2) {
    pokeText(m, textSegment(m), off, ch);
    pokeText(m, textSegment(m), off + 1, attr);
  }
  touchVideo(m);
}

void scrollUp(Machine& m, int lines, std::uint8_t attr, int row1, int col1, int row2, int col2) {
  scrollRect(m, true, lines, attr, row1, col1, row2, col2);
}

void scrollDown(Machine& m, int lines, std::uint8_t attr, int row1, int col1, int row2, int col2) {
  scrollRect(m, false, lines, attr, row1, col1, row2, col2);
}

void teletypeOutput(Machine& m, std::uint8_t ch) {
  int page = activePage(m);
  int row = 0, col = 0;
  getCursorPosition(m, page, row, col);
  int rows = textRows(m), cols = textColumns(m);
  if (!isTextMode(m.video.mode)) {
    // Graphics modes: the BIOS draws the glyph in colour 7 (our modes use
    // the 8x16 font at text rows of 16 pixels).
    if (ch >= 32 || (ch != '\r' && ch != '\n' && ch != 8 && ch != 7)) {
      char s[1] = {static_cast<char>(ch)};
      graphicsText(m, row + 1, col + 1, std::string_view(s, 1), 7);
      ++col;
    }
  }
  switch (ch) {
    case '\r': col = 0; break;
    case '\n': ++row; break;
    case 8:
      if (col > 0) --col;
      break;
    case 7: playTone(m, 3140, 0.1); break;
    default:
      if (isTextMode(m.video.mode)) {
        std::uint32_t off =
            static_cast<std::uint32_t>(page * biosWord(m, kBdaPageSize) + (row * cols + col) * 2);
        if (m.video.mode == 7) off = static_cast<std::uint32_t>((row * cols + col) * 2);
        pokeText(m, textSegment(m), off, ch);
        ++col;
      }
      break;
  }
  if (col >= cols) {
    col = 0;
    ++row;
  }
  if (row >= rows) {
    row = rows - 1;
    if (isTextMode(m.video.mode)) {
      // The new line takes the attribute of the cell at the cursor.
      std::uint32_t off = displayedCell(m, row, 0);
      std::uint8_t attr = peekText(m, textSegment(m), off + 1);
      scrollUp(m, 1, attr, 0, 0, rows - 1, cols - 1);
    } else if (m.video.gfxWidth > 0) {
      auto& fb = m.video.frameBuffer;
      std::size_t line = static_cast<std::size_t>(m.video.gfxWidth) * 16;
      if (fb.size() > line) {
        std::memmove(fb.data(), fb.data() + line, fb.size() - line);
        std::fill(fb.end() - static_cast<std::ptrdiff_t>(line), fb.end(), 0);
      }
    }
  }
  setCursorPosition(m, page, row, col);
  touchVideo(m);
}

void dosPrint(Machine& m, std::string_view text) {
  for (char c : text) teletypeOutput(m, static_cast<std::uint8_t>(c));
}

void loadUserFont(Machine& m, std::span<const std::uint8_t> glyphs4096) {
  std::size_t n = std::min<std::size_t>(glyphs4096.size(), m.video.font16.size());
  std::copy_n(glyphs4096.begin(), n, m.video.font16.begin());
  m.video.fontSet = 0;
  if (isTextMode(m.video.mode) && m.video.mode != 7) setTextLayout(m, 25, 16);
  touchVideo(m);
}

void setFiftyRows(Machine& m) {
  if (!isTextMode(m.video.mode) || m.video.mode == 7) return;
  m.video.font8 = builtinFont8x8();
  m.video.fontSet = 0;
  setTextLayout(m, 50, 8);
}

void loadFontSetGlyphs(Machine& m, int fontSet, std::span<const std::uint8_t> glyphs,
                       std::span<const std::uint8_t> glyphs2048, int lines) {
  VideoState& v = m.video;
  std::copy_n(glyphs.begin(), std::min(glyphs.size(), v.font16.size()), v.font16.begin());
  std::copy_n(glyphs2048.begin(), std::min(glyphs2048.size(), v.font8.size()), v.font8.begin());
  v.fontSet = fontSet;
  if (isTextMode(v.mode) && v.mode != 7 && v.charHeight != 8) {
    v.charHeight = lines == 14 ? 14 : 16;
    setBiosWord(m, kBdaCharHeight, static_cast<std::uint16_t>(v.charHeight));
  }
  touchVideo(m);
}

void loadFontOfHeight(Machine& m, std::span<const std::uint8_t> glyphs, int lines,
                      std::span<const std::uint8_t> second) {
  VideoState& v = m.video;
  lines = std::clamp(lines, 1, kMaxCharHeight);
  auto load = [&](std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
    std::copy_n(from.begin(),
                std::min({from.size(), to.size(), static_cast<std::size_t>(256 * lines)}),
                to.begin());
  };
  if (lines == 8) {
    load(glyphs, v.font8);
    if (!second.empty()) load(second, v.secondFont8);
  } else if (lines == 14 || lines == 16) {
    load(glyphs, v.font16);
    if (!second.empty()) load(second, v.secondFont16);
  } else {
    load(glyphs, v.fontOtherHeight);
    if (!second.empty()) load(second, v.secondFontOtherHeight);
  }
  v.fontSet = 0;
  if (isTextMode(v.mode) && v.mode != 7) setTextLayout(m, rowsOfHeight(m, lines), lines);
  touchVideo(m);
}

void loadSecondFontBlock(Machine& m, std::span<const std::uint8_t> glyphs4096,
                         std::span<const std::uint8_t> glyphs2048) {
  VideoState& v = m.video;
  std::copy_n(glyphs4096.begin(), std::min(glyphs4096.size(), v.secondFont16.size()),
              v.secondFont16.begin());
  std::copy_n(glyphs2048.begin(), std::min(glyphs2048.size(), v.secondFont8.size()),
              v.secondFont8.begin());
  touchVideo(m);
}

void selectCharacterMaps(Machine& m, int mapA, int mapB) {
  m.video.charMapA = mapA == 1 ? 1 : 0;
  m.video.charMapB = mapB == 1 ? 1 : 0;
  touchVideo(m);
}

void setCharacterDots(Machine& m, int dots) {
  int wanted = dots == 8 ? 8 : 9;
  if (m.video.dots == wanted) return;
  m.video.dots = wanted;
  touchVideo(m);
}

void setSquarePixels(Machine& m, bool square) {
  if (m.video.squarePixels == square) return;
  m.video.squarePixels = square;
  touchVideo(m);
}

void setBlinking(Machine& m, bool blinking) {
  if (m.video.blinkEnabled == blinking) return;
  m.video.blinkEnabled = blinking;
  touchVideo(m);
}

std::uint8_t displayCombination(const Machine& m) { return m.config.vgaBios ? 0x1A : 0x00; }

std::uint8_t readCrtStatus(Machine& m) {
  // Each read takes a little time, as an I/O port read does, so loops that
  // wait on the status bits move through the scan lines.
  advanceVirtualClock(m, 300);
  double lineNanos = 1e9 / kRetracePulsesPerSecond;
  std::int64_t now = machineNanos(m);
  double inLine = std::fmod(static_cast<double>(now), lineNanos) / lineNanos;
  // 525 lines a frame at 60 Hz (text mode 70 Hz is close enough); the last
  // 45 lines are the vertical retrace.
  std::int64_t line = static_cast<std::int64_t>(static_cast<double>(now) / lineNanos) % 525;
  bool vertical = line >= 480;
  bool horizontal = inLine >= 0.8;
  std::uint8_t status = 0;
  if (horizontal || vertical) status |= 1;
  if (vertical) status |= 8;
  return status;
}

void setDacEntry(Machine& m, int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (index < 0 || index > 255) return;
  m.video.dac[index * 3] = r & 63;
  m.video.dac[index * 3 + 1] = g & 63;
  m.video.dac[index * 3 + 2] = b & 63;
  touchVideo(m);
}

void clearGraphics(Machine& m, std::uint8_t colour) {
  std::fill(m.video.frameBuffer.begin(), m.video.frameBuffer.end(), colour);
  touchVideo(m);
}

void putPixel(Machine& m, int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= m.video.gfxWidth || y >= m.video.gfxHeight) return;
  m.video.frameBuffer[static_cast<std::size_t>(y) * m.video.gfxWidth + x] = colour;
  touchVideo(m);
}

std::uint8_t getPixel(const Machine& m, int x, int y) {
  if (x < 0 || y < 0 || x >= m.video.gfxWidth || y >= m.video.gfxHeight) return 0;
  return m.video.frameBuffer[static_cast<std::size_t>(y) * m.video.gfxWidth + x];
}

void horizontalLine(Machine& m, int x1, int x2, int y, std::uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y >= m.video.gfxHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m.video.gfxWidth - 1);
  for (int x = x1; x <= x2; ++x)
    m.video.frameBuffer[static_cast<std::size_t>(y) * m.video.gfxWidth + x] = colour;
  touchVideo(m);
}

void verticalLine(Machine& m, int x, int y1, int y2, std::uint8_t colour) {
  if (y1 > y2) std::swap(y1, y2);
  if (x < 0 || x >= m.video.gfxWidth) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, m.video.gfxHeight - 1);
  for (int y = y1; y <= y2; ++y)
    m.video.frameBuffer[static_cast<std::size_t>(y) * m.video.gfxWidth + x] = colour;
  touchVideo(m);
}

void graphicsText(Machine& m, int row, int col, std::string_view text, std::uint8_t colour) {
  int x0 = (col - 1) * 8, y0 = (row - 1) * 16;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* glyph = &m.video.font16[static_cast<std::uint8_t>(text[i]) * 16];
    int x = x0 + static_cast<int>(i) * 8;
    for (int gy = 0; gy < 16; ++gy)
      for (int gx = 0; gx < 8; ++gx)
        if (glyph[gy] & (0x80 >> gx)) putPixel(m, x + gx, y0 + gy, colour);
  }
}

}  // namespace platform
