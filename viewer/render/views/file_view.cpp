#include "viewer/render/views/file_view.h"

#include "platform/keyboard.h"
#include "platform/sequential_file.h"
#include "viewer/console/console.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/engine.h"
#include "viewer/render/pieces/art_file.h"
#include "viewer/render/screens/art_feed.h"
#include "viewer/render/views/cell_art_view.h"
#include "viewer/render/views/overview_view.h"
#include "viewer/render/views/read_failure.h"
#include "viewer/render/views/scrollback_review.h"
#include "viewer/render/views/view_frame.h"

namespace vorlan {
namespace {

using platform::Machine;

// One key poll between lines; empty when no key waits.
KeyCode polledKey(Machine& m) {
  auto k = platform::pollKeyBusy(m);
  return k ? platform::keyCodeOf(*k) : KeyCode{};
}

}  // namespace

void readingLoop(Engine& e, ArtLineReader& reader, std::string_view shownName, int statusRow) {
  Machine& m = e.machine;
  // One key is looked at per line, after the line is drawn and before its
  // line end; a line of one character goes out with its line end, and then
  // only pause and stop are looked for.
  feedArt(e, reader, kWindowArt, [&](ReadStop stop) {
    const KeyCode k = polledKey(m);
    if (k == platform::key::Space) {
      pauseForKey(m);
    } else if (k == platform::key::Escape) {
      return false;
    } else if ((k == "+" || k == "-") && !(stop == ReadStop::LineEnd && reader.rule.oneCharLine)) {
      changeDelay(e.settings, k == "+" ? 1 : -1);
      writeStatusBar(e, shownName, statusRow);
    } else {
      switchDotsByKey(m, k);
    }
    return true;
  });
}

ViewEnd viewFile(Engine& e, const std::string& name) {
  Machine& m = e.machine;
  ViewerSettings& settings = e.settings;
  const std::string shown = shownFileName(name);
  // The file is opened once, here: its facts are read from it, and then it
  // feeds whichever road the view takes. Avatar codes and blinking as it
  // asks, on every road.
  platform::SequentialFile file;
  const ArtFileFacts facts = openArtFile(m.disk, name, file);
  ShownArtFile shownFile(e, facts);
  if (shownAsCells(facts)) return viewCellArt(e, file, shown, facts);
  // The art's window: the page the review keeps (0) in the 25-line mode,
  // the rows above the status bar in the 50-line mode.
  const int statusRow = settings.viewMode == ViewMode::Lines50 ? kTallScreenRows : kScreenRows;
  if (settings.viewMode == ViewMode::Lines25) {
    setWindow(m, e.screen, 0, 1, 1, kPageCols, kPageRows);
    clearWindow(m, e.screen);
    e.page.col = 1;
    e.page.row = 1;
    // A store too small for one screenful cannot hold a review; the file is
    // then shown with the reading loop below.
    if (settings.scrollbackFrames != 0 && scrollbackFits(e)) {
      return scrollbackReview(e, file, shown, facts);
    }
  } else {
    setWindow(m, e.screen, -1, 1, 1, kPageCols, statusRow - 1);
  }
  writeStatusBar(e, shown, statusRow);

  if (!file.isOpen()) return showReadFailure(e, shown, facts.unreadable);
  feedText(e, "\x0C");
  if (settings.viewMode == ViewMode::Vga) {
    return showMiniature(e, file, shown, facts.artBytes);
  }
  ArtLineReader reader = artLinesFromFile(file);
  keepToArt(reader, facts);
  readingLoop(e, reader, shown, statusRow);
  file.close();
  return endTextView(e, statusRow);
}

}  // namespace vorlan
