#include "viewer/console/console.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video_bios.h"

namespace vorlan {
namespace {

using platform::Machine;

// Byte offset of page `page` in text memory; the monochrome buffer has one page.
std::uint32_t pageBase(const Machine& m, int page) {
  if (m.video.mode == 7) return 0;
  return static_cast<std::uint32_t>(page) * platform::biosWord(m, platform::kBdaPageSize);
}

void writeCells(Machine& m, std::string_view text, TextPos at, int attr, int page,
                bool keepBlanks) {
  if (text.empty()) return;
  int cols = platform::textColumns(m);
  int cellsOnPage = cols * platform::textRows(m);
  int cell = (at.row - 1) * cols + (at.col - 1);
  std::uint16_t seg = platform::textSegment(m);
  std::uint32_t base = pageBase(m, page);
  for (char ch : text) {
    // Past the last row of the screen nothing is written.
    if (cell >= 0 && cell < cellsOnPage && !(keepBlanks && ch == ' ')) {
      std::uint32_t off = base + static_cast<std::uint32_t>(cell) * 2;
      platform::pokeText(m, seg, off, static_cast<std::uint8_t>(ch));
      platform::pokeText(m, seg, off + 1, static_cast<std::uint8_t>(attr));
    }
    ++cell;
  }
  platform::touchVideo(m);
}

// Offset of a cell in a rectangle copy: rows are always kRowBytes apart.
std::uint32_t blockCell(const Machine& m, int page, int row, int col) {
  return pageBase(m, page) + static_cast<std::uint32_t>((row - 1) * kRowBytes + (col - 1) * 2);
}

void scrollBlock(Machine& m, bool up, int row1, int col1, int row2, int col2, int n) {
  int page = platform::activePage(m);
  platform::setCursorPosition(m, page, row1 - 1, col1 - 1);
  std::uint8_t ch = 0, attr = 0;
  platform::readCharAttr(m, page, ch, attr);
  int lines = n < row2 - row1 + 1 ? n : 0;
  if (up)
    platform::scrollUp(m, lines, attr, row1 - 1, col1 - 1, row2 - 1, col2 - 1);
  else
    platform::scrollDown(m, lines, attr, row1 - 1, col1 - 1, row2 - 1, col2 - 1);
}

}  // namespace

void writeText(Machine& m, std::string_view text, TextPos at, int attr, int page) {
  writeCells(m, text, at, attr, page, false);
}

void writeTextOver(Machine& m, std::string_view text, TextPos at, int attr, int page) {
  writeCells(m, text, at, attr, page, true);
}

void savePage(Machine& m, ScreenImage& image, int page) {
  std::uint16_t seg = platform::textSegment(m);
  std::uint32_t base = pageBase(m, page);
  for (std::uint32_t i = 0; i < image.size(); ++i) {
    image[i] = platform::peekText(m, seg, base + i);
  }
}

void saveBlock(Machine& m, std::vector<std::uint8_t>& buffer, int row1, int col1, int row2,
               int col2, int page) {
  buffer.clear();
  std::uint16_t seg = platform::textSegment(m);
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) {
      std::uint32_t off = blockCell(m, page, r, c);
      buffer.push_back(platform::peekText(m, seg, off));
      buffer.push_back(platform::peekText(m, seg, off + 1));
    }
}

void restoreBlock(Machine& m, const std::vector<std::uint8_t>& buffer, int row1, int col1, int row2,
                  int col2, int page) {
  std::uint16_t seg = platform::textSegment(m);
  std::size_t i = 0;
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) {
      if (i + 1 >= buffer.size()) break;
      std::uint32_t off = blockCell(m, page, r, c);
      platform::pokeText(m, seg, off, buffer[i]);
      platform::pokeText(m, seg, off + 1, buffer[i + 1]);
      i += 2;
    }
  platform::touchVideo(m);
}

void scrollBlockUp(Machine& m, int row1, int col1, int row2, int col2, int n) {
  scrollBlock(m, true, row1, col1, row2, col2, n);
}

void scrollBlockDown(Machine& m, int row1, int col1, int row2, int col2, int n) {
  scrollBlock(m, false, row1, col1, row2, col2, n);
}

void shiftBlockLeft(Machine& m, int row1, int col1, int row2, int col2, int n) {
  int w = col2 - col1 + 1;
  if (n == 0 || n > w) n = w;
  std::uint16_t seg = platform::textSegment(m);
  for (int r = row1; r <= row2; ++r) {
    for (int c = col1; c <= col2 - n; ++c) {
      std::uint32_t from = blockCell(m, 0, r, c + n), to = blockCell(m, 0, r, c);
      platform::pokeText(m, seg, to, platform::peekText(m, seg, from));
      platform::pokeText(m, seg, to + 1, platform::peekText(m, seg, from + 1));
    }
    for (int c = col2 - n + 1; c <= col2; ++c)
      platform::pokeText(m, seg, blockCell(m, 0, r, c), ' ');
  }
  platform::touchVideo(m);
}

void shiftBlockRight(Machine& m, int row1, int col1, int row2, int col2, int n) {
  int w = col2 - col1 + 1;
  if (n == 0 || n > w) n = w;
  std::uint16_t seg = platform::textSegment(m);
  for (int r = row1; r <= row2; ++r) {
    for (int c = col2; c >= col1 + n; --c) {
      std::uint32_t from = blockCell(m, 0, r, c - n), to = blockCell(m, 0, r, c);
      platform::pokeText(m, seg, to, platform::peekText(m, seg, from));
      platform::pokeText(m, seg, to + 1, platform::peekText(m, seg, from + 1));
    }
    for (int c = col1; c <= col1 + n - 1; ++c)
      platform::pokeText(m, seg, blockCell(m, 0, r, c), ' ');
  }
  platform::touchVideo(m);
}

void retraceDelay(Machine& m, int n) {
  if (n <= 0) return;
  platform::waitRetracePulses(m, static_cast<std::int64_t>(n + 1) * 25);
}

void setCursor(Machine& m, bool visible, int startLine, int endLine, int row, int col) {
  int start = startLine >= 0 ? startLine : m.video.cursorStart;
  int end = endLine >= 0 ? endLine : m.video.cursorEnd;
  platform::setCursorShape(m, visible ? (start & 0x1F) : ((start & 0x1F) | 0x20), end);
  if (row >= 1 && col >= 1)
    platform::setCursorPosition(m, platform::activePage(m), row - 1, col - 1);
}

void setTextRows(Machine& m, int rows) {
  if (rows == kTallScreenRows) {
    platform::setFiftyRows(m);
  } else {
    auto font = m.video.font16;
    platform::loadUserFont(m, font);
  }
}

KeyCode readKey(Machine& m) {
  auto key = platform::readKeyNoWait(m);
  if (!key) return "";
  return platform::keyCodeOf(*key);
}

KeyCode readKeyUntil(Machine& m, std::int64_t deadline) {
  auto key = platform::readKeyUntil(m, deadline);
  if (!key) return "";
  return platform::keyCodeOf(*key);
}

void endIfNoInputCanCome(Machine& m) {
  if (!m.frontEnd && platform::keyboardEmpty(m) && m.mouse.buttons == 0)
    throw platform::ProgramEnd{0, true};
}

void ignoreBreak(Machine& m) { m.breakIgnored = true; }

}  // namespace vorlan
