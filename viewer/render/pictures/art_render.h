// Draws a whole piece of text art with the viewer's engine into a window as
// tall as asked, for the render tool: the art is fed as the 25-line view
// feeds it (a form feed, then each line followed by CR LF, an Avatar code's
// bytes as stored) with no delay.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/display/colour_depth.h"
#include "platform/exact_colour.h"
#include "platform/frame.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/letters/art_letters.h"
#include "viewer/render/reading/art_lines.h"

namespace vorlan {

inline constexpr int kMaxRenderRows = 4000;
// The widest window art is drawn in.
inline constexpr int kMaxRenderColumns = kMaxArtColumns;

struct RenderedArt {
  int columns = kScreenCols;
  int rows = kScreenRows;
  std::vector<std::uint8_t> cells;  // columns x rows of (character, attribute)
  // The exact colours of the cells (a cell each), or empty where there are
  // none; a piece's own 16 colours as 6-bit red, green, blue (48 bytes), or
  // empty for the standard ones.
  std::vector<platform::ExactColours> exact;
  std::vector<std::uint8_t> palette;
  int drawnRows = 1;                 // the rows from the top the art reached (at least one)
  int cursorCol = 1, cursorRow = 1;  // 1-based, as the engine left it
  std::array<std::uint8_t, 4096> font{};
  bool ice = false;  // attribute bit 7 is a bright background, not blinking
  // Attribute bit 3 picks the second font of a piece of 512 characters, and
  // the foreground has eight colours.
  bool font512 = false;
  // The letters: lines and dots of a cell, the font set of the glyphs.
  int charHeight = 16;
  int dots = 9;
  int fontSet = 0;
  ArtLetters letters;          // as useLetters was given them
  std::int64_t playNanos = 0;  // how long the drawing took on the virtual clock
};

struct ArtPlayback;

// `rows` is clamped to 1..kMaxRenderRows. The viewing font (vrl-fnt2.bin) is
// looked for in `fontDirectory`, then beside the program; without one the
// machine's built-in font stays. Avatar codes are interpreted when the
// reader stops at them (keepToArt); `ice` shows the art for bright
// backgrounds, until the art itself turns them off (ESC [ ? 33 l), as it may
// turn them on (art.ice tells how it left them). With disk, the packs it
// holds open serve the font's look-up, so that a font in a pack does not
// open the pack a second time. The window
// is `columns` wide (1 to kMaxRenderColumns), as wide as a piece drawn for
// more than 80 columns needs. `playback` may pace the drawing and have it
// watched (art_playback.h); without it the art is drawn at once. With
// `drawnRowsOnly` the cells are the rows the art reached, no more (rows is
// then drawnRows): a tall window costs only what the art fills of it.
RenderedArt renderArt(ArtLineReader& reader, int rows, const std::string& fontDirectory,
                      bool ice = false, platform::DiskState* disk = nullptr,
                      int columns = kScreenCols, const ArtPlayback* playback = nullptr,
                      bool drawnRowsOnly = false);

// The viewing font (vrl-fnt2.bin) from `fontDirectory`, then beside the
// program; the machine's built-in font without one.
std::array<std::uint8_t, 4096> viewingFont(const std::string& fontDirectory);

// As a text-mode frame of columns x rows, for snapshots and pictures.
platform::Frame artFrame(const RenderedArt& art);

// Draws the art in `letters`: their font (the viewing font stays for
// "IBM VGA"; a piece's own font is drawn by its own picture) and their
// spacing.
void useLetters(RenderedArt& art, const ArtLetters& letters);

// The rows the art reached, and no more: what pictures and text out show.
void keepDrawnRows(RenderedArt& art);

// UTF-8 text with colour escape sequences for a terminal, a line for each
// row of the frame at its width: each code through its font set to Unicode
// (the glyphs of the control codes too), its colours as drawn at `depth`
// (24-bit, the nearest of the 256 past the first 16, or the 16 SGR colours,
// bright backgrounds in 100-107), blinking as SGR 5. Each line ends in a
// reset, so that nothing hangs on the terminal's wrap or its background.
std::string artTerminalText(const platform::Frame& frame, platform::ColourDepth depth);

}  // namespace vorlan
