// Video BIOS services (INT 10h) and direct text memory access.
//
// Rows and columns passed to the BIOS-style calls are 0-based, as in the
// registers; the programs' own 1-based coordinates are converted by callers.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/machine.h"

namespace platform {

// Standard modes: 0/1 40x25 text, 2/3 80x25 text, 7 mono text, 0x12 640x480x16,
// 0x13 320x200x256, VESA 0x100 640x400, 0x101 640x480, 0x103 800x600 and
// 0x105 1024x768 in 256 colours. Returns false (and changes nothing) for a mode
// the machine cannot show, such as a VESA mode beyond its video memory.
bool setVideoMode(Machine& m, int mode);
int getVideoMode(const Machine& m);
bool isTextMode(int mode);

// Row `row` (0-based) of the text screen holds the program's own words, not
// art: a front end that shows characters for glyphs takes them from the
// program's letters, not from the shapes of a font a piece has loaded. The
// next change of the text layout forgets it.
void markOwnTextRow(Machine& m, int row);

// BIOS data area reads and writes (segment 0040h).
std::uint8_t biosByte(const Machine& m, int offset);
std::uint16_t biosWord(const Machine& m, int offset);
void setBiosByte(Machine& m, int offset, std::uint8_t value);
void setBiosWord(Machine& m, int offset, std::uint16_t value);

int textColumns(const Machine& m);         // 0040:004A
int textRows(const Machine& m);            // 0040:0084 + 1
int displayedPageStart(const Machine& m);  // 0040:004E, bytes
int activePage(const Machine& m);
void setActivePage(Machine& m, int page);

// Text memory by segment and byte offset. Writes past the end of the buffer
// (or to a segment that is not text memory) are dropped; reads there give 0.
// A cell written here loses its exact colours: it is no longer art's.
void pokeText(Machine& m, std::uint16_t segment, std::uint32_t offset, std::uint8_t value);
std::uint8_t peekText(const Machine& m, std::uint16_t segment, std::uint32_t offset);
// The segment of text memory in the current mode: B000h in mode 7, else B800h.
std::uint16_t textSegment(const Machine& m);
// The text memory at a segment and its size in bytes; null (size 0) for a
// segment that is not text memory.
inline std::uint8_t* textMemory(Machine& m, std::uint16_t segment, std::uint32_t& size) {
  if (segment == kColourSegment) {
    size = kColourTextSize;
    return m.video.colourText.data();
  }
  if (segment == kMonoSegment) {
    size = kMonoTextSize;
    return m.video.monoText.data();
  }
  size = 0;
  return nullptr;
}

// `count` cells of (ch, attr) from p on, written several at a time.
inline void fillCells(std::uint8_t* p, std::size_t count, std::uint8_t ch, std::uint8_t attr) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight cells a store, the pattern made in a register.
  const __m128i cells = _mm_set1_epi16(static_cast<short>(ch | attr << 8));
  for (; i + 8 <= count; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i), cells);
#endif
  // Eight cells a round, as two stores of four (one 16-byte copy would
  // read the pattern back wider than it was written, which stalls).
  const std::uint8_t four[8] = {ch, attr, ch, attr, ch, attr, ch, attr};
  for (; i + 8 <= count; i += 8) {
    std::memcpy(p + 2 * i, four, sizeof four);
    std::memcpy(p + 2 * i + 8, four, sizeof four);
  }
  for (; i + 4 <= count; i += 4) std::memcpy(p + 2 * i, four, sizeof four);
  for (; i < count; ++i) {
    p[2 * i] = ch;
    p[2 * i + 1] = attr;
  }
}

// The characters of `text` into cells from p on, all in one attribute.
inline void copyCells(std::uint8_t* p, std::string_view text, std::uint8_t attr) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen characters a round, interleaved with the attribute.
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i), _mm_unpacklo_epi8(chars, attrs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i + 16), _mm_unpackhi_epi8(chars, attrs));
  }
#endif
  for (; i + 4 <= text.size(); i += 4) {
    const std::uint8_t four[8] = {
        static_cast<std::uint8_t>(text[i]),     attr, static_cast<std::uint8_t>(text[i + 1]), attr,
        static_cast<std::uint8_t>(text[i + 2]), attr, static_cast<std::uint8_t>(text[i + 3]), attr};
    std::memcpy(p + 2 * i, four, sizeof four);
  }
  for (; i < text.size(); ++i) {
    p[2 * i] = static_cast<std::uint8_t>(text[i]);
    p[2 * i + 1] = attr;
  }
}

// Up to eight cells from p on (`count`, 1 to 8) := the first `count` of
// eight characters, all in one attribute, with no branch on the count, which
// in art is short and different every time: 16 bytes at p are read and
// written back, all but the count's cells as they were. `chars` holds the
// characters in its bytes from the lowest.
inline void blendShortRun(std::uint8_t* p, std::uint64_t chars, std::size_t count,
                          std::uint8_t attr) {
  // Bytes below 2 * count of 16, as two words of masks.
  static constexpr auto kMasks = [] {
    std::array<std::array<std::uint64_t, 2>, 9> t{};
    for (int n = 0; n <= 8; ++n)
      for (int b = 0; b < 2 * n; ++b) t[n][b / 8] |= 0xFFull << (8 * (b % 8));
    return t;
  }();
  const auto& mask = kMasks[count];
#if defined(__SSE2__)
  // The characters interleaved with the attribute in one step.
  const __m128i cells = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(chars)),
                                          _mm_set1_epi8(static_cast<char>(attr)));
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
  const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                   _mm_or_si128(_mm_and_si128(keep, cells), _mm_andnot_si128(keep, was)));
#else
  // Four characters in the low half to the even bytes of a word.
  auto spread = [](std::uint64_t x) {
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  };
  const std::uint64_t attrs = 0x0100010001000100ull * attr;
  const std::uint64_t low = spread(chars & 0xFFFFFFFFull) | attrs,
                      high = spread(chars >> 32) | attrs;
  std::uint64_t old[2];
  std::memcpy(old, p, sizeof old);
  const std::uint64_t cells[2] = {(low & mask[0]) | (old[0] & ~mask[0]),
                                  (high & mask[1]) | (old[1] & ~mask[1])};
  std::memcpy(p, cells, sizeof cells);
#endif
}

// copyCells and fillCells for art's short runs: blendShortRun where the
// bytes it reads and writes back lie in `text` and before `end`.
inline void copyRun(std::uint8_t* p, const std::uint8_t* end, std::string_view text,
                    std::size_t textRoom, std::uint8_t attr) {
  if constexpr (std::endian::native == std::endian::little) {
    // Eight at a time up to the last few, which are blended.
    std::size_t count = text.size();
    if (count - 1 < 24 && textRoom >= 8 * ((count + 7) / 8) &&
        end - p >= static_cast<std::ptrdiff_t>(16 * ((count + 7) / 8))) {
      const char* from = text.data();
      for (; count > 8; count -= 8, from += 8, p += 16) {
        std::uint64_t chars;
        std::memcpy(&chars, from, sizeof chars);
        blendShortRun(p, chars, 8, attr);
      }
      std::uint64_t chars;
      std::memcpy(&chars, from, sizeof chars);
      blendShortRun(p, chars, count, attr);
      return;
    }
  }
  copyCells(p, text, attr);
}
inline void fillRun(std::uint8_t* p, const std::uint8_t* end, std::size_t count, std::uint8_t ch,
                    std::uint8_t attr) {
  if constexpr (std::endian::native == std::endian::little) {
    if (count - 1 < 8 && end - p >= 16) {
      blendShortRun(p, 0x0101010101010101ull * ch, count, attr);
      return;
    }
  }
  fillCells(p, count, ch, attr);
}

// Cursor (AH=01h/02h/03h). Row and column 0-based.
void setCursorPosition(Machine& m, int page, int row, int col);
void getCursorPosition(const Machine& m, int page, int& row, int& col);
// Start and end scan lines; a start line with bit 5 set hides the cursor.
void setCursorShape(Machine& m, int start, int end);

// AH=08h: character and attribute at the cursor of the page.
void readCharAttr(const Machine& m, int page, std::uint8_t& ch, std::uint8_t& attr);
// AH=09h: writes count copies of ch with attr at the cursor, cursor unmoved.
void writeCharAttr(Machine& m, int page, std::uint8_t ch, std::uint8_t attr, int count);

// AH=06h / 07h on the displayed page: scrolls the rectangle (0-based,
// inclusive) up or down by lines, filling with blanks in attr; 0 lines, or
// more than the rectangle holds, blanks it all.
void scrollUp(Machine& m, int lines, std::uint8_t attr, int row1, int col1, int row2, int col2);
void scrollDown(Machine& m, int lines, std::uint8_t attr, int row1, int col1, int row2, int col2);
// The scroll itself, on any cell memory of `size` bytes: rows `stride` bytes
// apart from `base`, 0-based inclusive corners already inside the grid,
// lines as above. Bytes outside the memory read as 0 and take no writes.
// The callers clamp the corners and mark the picture changed.
void scrollCells(std::uint8_t* cells, std::uint32_t size, std::int64_t base, int stride, bool up,
                 int lines, std::uint8_t attr, int row1, int col1, int row2, int col2);

// A rectangle's rows `lines` up or down (of rows row1..row2, lines fewer
// than they are), one at a time in the order that reads each row before it
// is written over: copyRow(from, to), then blankRow(row) for the rows left.
template <class Copy, class Blank>
void scrollRowByRow(bool up, int lines, int row1, int row2, Copy copyRow, Blank blankRow) {
  if (up) {
    for (int r = row1; r + lines <= row2; ++r) copyRow(r + lines, r);
    for (int r = row2 - lines + 1; r <= row2; ++r) blankRow(r);
  } else {
    for (int r = row2; r - lines >= row1; --r) copyRow(r - lines, r);
    for (int r = row1; r < row1 + lines; ++r) blankRow(r);
  }
}

// AH=0Eh: writes one character at the cursor of the active page as a
// teletype: CR, LF, BS and BEL act, the screen scrolls at the bottom.
void teletypeOutput(Machine& m, std::uint8_t ch);
// INT 21h AH=09h-style output of a whole text (without the '$').
void dosPrint(Machine& m, std::string_view text);

// AX=1110h: loads a 256-glyph 8x16 user font into the character generator;
// the text screen returns to 25 rows.
void loadUserFont(Machine& m, std::span<const std::uint8_t> glyphs4096);
// AX=1112h: the 8x8 font and 50 text rows.
void setFiftyRows(Machine& m);

// AX=1100h: the glyphs of font set `fontSet` (an index of fontSets()) into
// the character generator, `lines` high (16, or 14 for the EGA's letters)
// for 25 rows and 8x8 ones for 50, keeping the rows as they are. The
// 25-row screen takes the height of its letters: 400 or 350 lines.
void loadFontSetGlyphs(Machine& m, int fontSet, std::span<const std::uint8_t> glyphs,
                       std::span<const std::uint8_t> glyphs2048, int lines = 16);
// AX=1110h with BL=1: glyphs into font block 1, 16 lines high (`glyphs4096`)
// and 8 lines high for 50 rows (`glyphs2048`); rows and the map select stay
// as they are.
void loadSecondFontBlock(Machine& m, std::span<const std::uint8_t> glyphs4096,
                         std::span<const std::uint8_t> glyphs2048);
// AX=1110h with BH = `lines` (1 to 32): 256 glyphs of that height into font
// block 0, and into block 1 when `second` holds them. The character height
// register takes the height and the screen as many rows as 400 scan lines
// hold (`rowsOfHeight`); the map select stays as it is.
void loadFontOfHeight(Machine& m, std::span<const std::uint8_t> glyphs, int lines,
                      std::span<const std::uint8_t> second = {});
// The text rows letters of `lines` scan lines give: as many as 400 scan
// lines hold, and no more than one page of text memory holds at the
// screen's width (204 of 80 columns, where lines of 1 would give 400).
int rowsOfHeight(const Machine& m, int lines);
// The text screen's rows and character height, as the BIOS leaves them
// after a font load: the data area's rows, height and page size, page 0
// shown. Fonts stay as they are.
void setTextLayout(Machine& m, int rows, int charHeight);
// AX=1103h, the character map select: the font block (0 or 1) of cells whose
// attribute has bit 3 set (map A) and of those where it is clear (map B).
// Two different blocks give 512 characters; bit 3 then picks the glyph and
// no longer brightens the foreground. Every mode set selects block 0 twice.
void selectCharacterMaps(Machine& m, int mapA, int mapB);
// The sequencer's clocking mode: 8 or 9 dots a character. Every mode set
// brings back 9.
void setCharacterDots(Machine& m, int dots);
// Whether the monitor shows the picture with square pixels rather than
// stretched to 4:3. Every mode set brings back the stretch.
void setSquarePixels(Machine& m, bool square);

// AX=1003h, toggle intensity/blinking: BL=1 lets attribute bit 7 blink the
// character, BL=0 makes it the background's bright bit. Every mode set
// brings blinking back.
void setBlinking(Machine& m, bool blinking);

// AX=1A00h: returns AL, 1Ah when a VGA BIOS answers.
std::uint8_t displayCombination(const Machine& m);

// Port 3DAh (or 3BAh): bit 0 while in horizontal or vertical retrace,
// bit 3 while in vertical retrace, from the machine clock.
std::uint8_t readCrtStatus(Machine& m);

// Graphics modes. Colours are DAC indexes (0-15 in mode 12h).
void setDacEntry(Machine& m, int index, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void clearGraphics(Machine& m, std::uint8_t colour);
void putPixel(Machine& m, int x, int y, std::uint8_t colour);
std::uint8_t getPixel(const Machine& m, int x, int y);
void horizontalLine(Machine& m, int x1, int x2, int y, std::uint8_t colour);
void verticalLine(Machine& m, int x, int y1, int y2, std::uint8_t colour);
// Text at a 1-based text row and column (8x16 cells) with the loaded font,
// foreground only (the background pixels stay as they are).
void graphicsText(Machine& m, int row, int col, std::string_view text, std::uint8_t colour);

// Marks the picture as changed, for front ends that present only changes.
inline void touchVideo(Machine& m) { ++m.video.changeCount; }

}  // namespace platform
