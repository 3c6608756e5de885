#include "viewer/render/pictures/art_render.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/display/raster.h"
#include "platform/machine.h"
#include "platform/text_attribute.h"
#include "platform/video_bios.h"
#include "viewer/render/engine.h"
#include "viewer/render/pictures/art_playback.h"

namespace vorlan {

RenderedArt renderArt(ArtLineReader& reader, int rows, const std::string& fontDirectory, bool ice,
                      platform::DiskState* disk, int columns, const ArtPlayback* playback,
                      bool drawnRowsOnly) {
  RenderedArt art;
  art.rows = std::clamp(rows, 1, kMaxRenderRows);
  art.columns = std::clamp(columns, 1, kMaxRenderColumns);
  const int rowBytes = art.columns * 2;
  art.ice = ice;
  // Blank cells as the machine holds them after power on, filled in as the
  // art reaches them, with room below the window for a few hundred lines so
  // that it scrolls without moving its rows on every line.
  constexpr int kScrollRoomRows = 256;
  OffscreenCells surface;
  surface.cells.resize(static_cast<std::size_t>(art.rows + kScrollRoomRows) *
                       static_cast<std::size_t>(rowBytes));
  surface.rowBytes = rowBytes;
  surface.rows = art.rows;
  surface.blankAttribute = kResetAttribute;

  platform::Machine machine;
  platform::powerOn(machine, platform::MachineConfig{});
  Engine engine(machine);
  engine.settings.startDirectory = fontDirectory;
  initScreen(engine);
  if (disk != nullptr) std::swap(machine.disk, *disk);
  loadScreenFont(machine, engine.settings, 2);
  if (disk != nullptr) std::swap(machine.disk, *disk);
  // Video memory holds no more than a few pages, so the window lies on a
  // surface of its own, with rows as wide as the art's.
  engine.screen.offscreen = &surface;
  engine.screen.rowStride = static_cast<std::int16_t>(rowBytes);
  setWindow(machine, engine.screen, -1, 1, 1, art.columns, art.rows);

  engine.reader.avatarCodes = reader.avatarCodes;
  // The art may turn bright backgrounds on or off (ESC [ ? 33 h and l): the
  // picture shows them as the art leaves them.
  platform::setBlinking(machine, !ice);
  feedText(engine, "\f");
  art.playNanos = playArt(engine, reader, ArtWindow{surface, art.rows, art.columns},
                          playback ? *playback : ArtPlayback{});
  art.ice = !machine.video.blinkEnabled;
  art.cursorCol = engine.screen.cursorCol;
  art.cursorRow = engine.screen.cursorRow;
  art.font = machine.video.font16;
  art.drawnRows = std::max(surface.rowsInUse, 1);
  settleOffscreenCells(surface, drawnRowsOnly);
  if (drawnRowsOnly) art.rows = art.drawnRows;
  art.cells.assign(surface.cells.begin(), surface.cells.end());
  if (!surface.exact.empty()) {
    // Those of cells still holding what they were drawn with.
    art.exact.resize(art.cells.size() / 2);
    bool any = false;
    for (std::size_t c = 0; c < art.exact.size(); ++c) {
      art.exact[c] = platform::exactFor(surface.exact[c], art.cells[c * 2], art.cells[c * 2 + 1]);
      any = any || art.exact[c].any();
    }
    if (!any) art.exact.clear();
  }
  return art;
}

std::array<std::uint8_t, 4096> viewingFont(const std::string& fontDirectory) {
  platform::Machine machine;
  platform::powerOn(machine, platform::MachineConfig{});
  ViewerSettings settings;
  settings.startDirectory = fontDirectory;
  loadScreenFont(machine, settings, 2);
  return machine.video.font16;
}

platform::Frame artFrame(const RenderedArt& art) {
  platform::Frame f;
  f.mode = 3;
  f.cols = art.columns;
  f.rows = art.rows;
  f.cells = art.cells;
  f.exact = art.exact;
  // A piece's own colours, where a VGA keeps them: the first 16 of the DAC.
  if (art.palette.size() >= 48) std::copy_n(art.palette.begin(), 48, f.dac.begin());
  std::copy(art.font.begin(), art.font.end(), f.font.begin());
  // The cells carry no glyphs of a piece's own: its second font is drawn
  // in the same letters, in the colours bit 3 leaves.
  f.font512 = art.font512;
  if (art.font512) f.secondFont = f.font;
  f.charHeight = art.charHeight;
  f.dots = art.dots;
  f.fontSet = art.fontSet;
  f.cursorRow = art.cursorRow - 1;
  f.cursorCol = art.cursorCol - 1;
  f.cursorVisible = true;
  f.cursorStart = 12;
  f.cursorEnd = 13;
  f.blink = !art.ice;
  return f;
}

void useLetters(RenderedArt& art, const ArtLetters& letters) {
  art.letters = letters;
  art.dots = letters.dots;
  // The viewing font stays for code page 437; a piece's own glyphs are not
  // the machine's to hold.
  if (letters.standard() || letters.ownFont) return;
  const platform::FontSet& set = *letters.set;
  const std::uint8_t* glyphs = platform::fontSetGlyphs(set, letters.height);
  std::copy_n(glyphs, 256 * letters.height, art.font.begin());
  art.charHeight = letters.height;
  art.fontSet = static_cast<int>(&set - platform::fontSets().data());
}

void keepDrawnRows(RenderedArt& art) {
  art.rows = std::min(art.rows, art.drawnRows);
  const std::size_t cells =
      static_cast<std::size_t>(art.rows) * static_cast<std::size_t>(art.columns);
  art.cells.resize(cells * 2);
  if (!art.exact.empty()) art.exact.resize(cells);
}

std::string artTerminalText(const platform::Frame& f, platform::ColourDepth depth) {
  std::string out;
  out.reserve(f.cells.size() * 2);
  const auto colours = platform::textColours(f);
  // Whether the frame's colours are the standard ones, which the 16 SGR
  // colours name by the attribute.
  const bool standard = colours == platform::textPalette();
  for (int r = 0; r < f.rows; ++r) {
    std::string last;
    for (int c = 0; c < f.cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(f.cols) +
                            static_cast<std::size_t>(c);
      const platform::CellRgb drawn = platform::cellRgb(f, colours, i);
      const platform::CellColours plain = platform::cellColours(
          platform::colourAttribute(f, f.cells[i * 2 + 1]), f.mode == 7, f.blink);
      const bool exact = i < f.exact.size() && f.exact[i].any();
      std::string sgr = "\x1b[0;";
      if (drawn.blinking) sgr += "5;";
      appendColourSgr(sgr, depth, true, drawn.fg,
                      standard && !(exact && f.exact[i].fg) ? plain.fg : -1);
      sgr += ';';
      appendColourSgr(sgr, depth, false, drawn.bg,
                      standard && !(exact && f.exact[i].bg) ? plain.bg : -1);
      sgr += 'm';
      if (sgr != last) {
        out += sgr;
        last = std::move(sgr);
      }
      platform::appendUtf8(out, platform::shownCharacter(f.fontSet, f.cells[i * 2]));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace vorlan
