#include "viewer/render/views/overview_view.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/text_attribute.h"
#include "platform/video_bios.h"
#include "viewer/console/console.h"
#include "viewer/render/engine.h"
#include "viewer/render/letters/shown_cell_look.h"
#include "viewer/render/screens/art_feed.h"
#include "viewer/render/screens/overview_pixels.h"
#include "viewer/render/views/view_frame.h"

namespace vorlan {
namespace {

using platform::Machine;

constexpr int kModeOverview = 0x12;
constexpr int kModeText = 3;

// The file name is followed by the keys of the end prompt.
constexpr std::string_view kMiniPromptKeys =
    " \xB3 Space/CR - Next File \xB3 Escape - Return to Files Menu";

}  // namespace

ViewEnd miniEndPrompt(Engine& e, std::string_view shownName) {
  Machine& m = e.machine;
  // The band dips 16 pixels over the status text ...
  for (int a = 0; a <= 16; ++a) {
    drawBand(m, kBandBottom + a);
    platform::horizontalLine(m, 0, 639, kBandBottom - 10 + a, 0);
    retraceDelay(m, 25);
  }
  // ... and comes back up, leaving black below it.
  for (int a = 16; a >= 0; --a) {
    platform::horizontalLine(m, 0, 639, kBandBottom + 1 + a, 0);
    drawBand(m, kBandBottom + a);
    retraceDelay(m, 25);
  }
  std::string text = " ";
  text += shownName;
  text += kMiniPromptKeys;
  biosGraphicsText(m, 30, 1, text, 15);
  const KeyCode key = platform::keyCodeOf(platform::readKeyWait(m));
  return key == platform::key::Escape ? ViewEnd::Stop : ViewEnd::Next;
}

ViewEnd showMiniature(Engine& e, platform::SequentialFile& file, std::string_view shownName,
                      std::size_t artBytes) {
  Machine& m = e.machine;
  platform::setVideoMode(m, kModeOverview);
  feedMiniByte(e, ctl::FormFeed);
  ArtLineReader reader = artLinesFromFile(file);
  reader.end = artBytes;
  // No line ends here (zero bytes are dropped, Ctrl-Z ends the art); each
  // byte is a pacing point.
  reader.rule.linesAtCr = false;
  reader.rule.pacingBytes = 1;
  feedArt(e, reader, kOverviewArt, [&](ReadStop) {
    bool escape = false;
    if (auto polled = platform::pollKeyBusy(m)) {
      const KeyCode key = platform::keyCodeOf(*polled);
      if (key == platform::key::Escape) {
        escape = true;
      } else if (key == "+" || key == "-") {
        changeDelay(e.settings, key == "+" ? 1 : -1);
        miniStatus(e);
      }
    }
    waitByte(m, e.drawing.line, characterWait(e.settings));
    return !escape;
  });
  file.close();
  const ViewEnd end = miniEndPrompt(e, shownName);
  platform::setVideoMode(m, kModeText);
  return end;
}

ViewEnd showMiniatureCells(Engine& e, const CellArt& art, std::int64_t pieceBytes,
                           std::string_view shownName) {
  Machine& m = e.machine;
  CellLinePace pace{pieceBytes, art.height};
  platform::setVideoMode(m, kModeOverview);
  // The mode set loads the standard colours: the piece's own go back in.
  loadArtPalette(m, art);
  feedMiniByte(e, ctl::FormFeed);
  // A wide piece at its own width, scaled to the screen; any other in the
  // strips of text.
  const bool wide = art.width > kMiniCols;
  const WideOverview layout = wideOverview(art.width, art.height);
  const int screenRows = wide ? layout.strips * layout.stripRows : kMiniLastRow;
  int screenRow = 1;
  for (int row = 0; row < art.height; ++row, ++screenRow) {
    if (screenRow > screenRows) {
      bandWipe(m);
      clearOverview(e);
      screenRow = 1;
    }
    const std::uint8_t* cells =
        art.cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(art.width) * 2;
    for (int c = 0; c < art.width; ++c) {
      const std::uint8_t attribute = platform::colourAttribute(cells[c * 2 + 1], art.font512);
      if (wide)
        drawWideMiniCell(e, layout, c, screenRow - 1, cells[c * 2], attribute);
      else
        drawMiniCell(e, 1 + c * kMiniCols / art.width, screenRow, cells[c * 2], attribute);
      // Each cell waits the delay a character of text waits, or for its
      // share of the piece's bytes to come in over the line.
      waitCell(m, e.drawing.line, characterWait(e.settings), pace, row, c, art.width);
    }
    if (auto polled = platform::pollKeyBusy(m)) {
      const KeyCode key = platform::keyCodeOf(*polled);
      if (key == platform::key::Escape) break;
      if (key == "+" || key == "-") {
        changeDelay(e.settings, key == "+" ? 1 : -1);
        miniStatus(e);
      }
    }
  }
  const ViewEnd end = miniEndPrompt(e, shownName);
  platform::setVideoMode(m, kModeText);
  return end;
}

}  // namespace vorlan
