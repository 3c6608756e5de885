#include "viewer/render/views/cell_art_view.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/sequential_file.h"
#include "platform/text_attribute.h"
#include "viewer/console/console.h"
#include "viewer/console/mouse.h"
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/engine.h"
#include "viewer/render/letters/shown_cell_look.h"
#include "viewer/render/pictures/art_render.h"
#include "viewer/render/pieces/art_file.h"
#include "viewer/render/views/overview_view.h"
#include "viewer/render/views/scrollback_review.h"
#include "viewer/render/views/view_frame.h"

namespace vorlan {
namespace {

using platform::Machine;
namespace key = platform::key;

constexpr int kReviewRows = kPageRows;
constexpr int kReviewStatusAttribute = 1;
constexpr int kProblemAttribute = 12;

// One row of the piece onto a screen row, from column `left`; columns past
// the piece's right edge are blank.
// Paced by `pace` when it is given.
void drawArtRow(Engine& e, const CellArt& art, int artRow, int screenRow, int left,
                CellLinePace* pace = nullptr) {
  Machine& m = e.machine;
  const TextScreen& s = e.screen;
  const std::int64_t rowStart =
      static_cast<std::int64_t>(screenRow - 1) * s.rowStride + s.pageOffset;
  const std::uint8_t* cells =
      art.cells.data() + (static_cast<std::size_t>(artRow) * static_cast<std::size_t>(art.width) +
                          static_cast<std::size_t>(left)) *
                             2;
  const int shown = std::min(kShownColumns, art.width - left);
  for (int c = 0; c < kShownColumns; ++c) {
    const bool inside = c < shown;
    putCell(m, s, rowStart + c * 2, inside ? cells[c * 2] : kCellArtBlank,
            inside ? cells[c * 2 + 1] : 0);
    // Each cell waits the delay a character of text waits, or for its share
    // of the piece's bytes to come in over the line.
    if (pace && inside)
      waitCell(m, e.drawing.line, characterWait(e.settings), *pace, artRow, c, shown);
  }
}

// Rows first..first + count - 1 of the piece onto screen rows from `top`;
// rows past its end are blank.
void drawArtRows(Engine& e, const CellArt& art, int first, int count, int top, int left) {
  for (int i = 0; i < count; ++i) {
    if (first + i < art.height) {
      drawArtRow(e, art, first + i, top + i, left);
    } else {
      const std::int64_t rowStart =
          static_cast<std::int64_t>(top + i - 1) * e.screen.rowStride + e.screen.pageOffset;
      for (int c = 0; c < kShownColumns; ++c)
        putCell(e.machine, e.screen, rowStart + c * 2, kCellArtBlank, 0);
    }
  }
}

// A piece of cells is put on the screen whole, row by row: no cursor
// follows a drawing, as it does through text art, so none is shown (the
// window would show it at the left edge). Setting the window shows it again.
void hideCursor(Machine& m) { setCursor(m, false); }

// The next key, waiting as long as it takes.
KeyCode nextKey(Engine& e) {
  for (;;) {
    KeyCode k = readKeyOrClick(e.machine, e.settings.mousePresent,
                               platform::machineNanos(e.machine) + platform::kIdlePollNanos);
    if (!k.empty()) return k;
    endIfNoInputCanCome(e.machine);
  }
}

// The attribute bits the viewer's own rows keep while a piece is shown: a
// piece of 512 characters takes bit 3 for its second font, so they stay in
// the first, as they stand in the font of any piece that brings one.
std::uint8_t ownAttributeBits(const CellArt& art) { return platform::colourBits(art.font512); }

// The 25- or 50-line view: the rows come in at the bottom of the window and
// scroll up, with the keys of a text file's view between rows (space
// pauses, Esc stops, + and - change the delay) and Left and Right panning.
ViewEnd scrollingView(Engine& e, const CellArt& art, std::int64_t pieceBytes,
                      std::string_view shownName, int windowRows) {
  Machine& m = e.machine;
  CellLinePace pace{pieceBytes, art.height};
  const int statusRow = windowRows + 1;
  const std::uint8_t ownBits = ownAttributeBits(art);
  writeStatusBar(e, shownName, statusRow, ownBits);
  int left = 0;
  int row = 0;
  for (; row < art.height; ++row) {
    const int screenRow = std::min(row + 1, windowRows);
    if (row >= windowRows) scrollWindowUp(m, e.screen);
    drawArtRow(e, art, row, screenRow, left, &pace);
    auto polled = platform::pollKeyBusy(m);
    if (!polled) continue;
    const KeyCode k = platform::keyCodeOf(*polled);
    if (k == key::Space) {
      pauseForKey(m);
    } else if (k == key::Escape) {
      ++row;
      break;
    } else if (k == "+" || k == "-") {
      changeDelay(e.settings, k == "+" ? 1 : -1);
      writeStatusBar(e, shownName, statusRow, ownBits);
    } else if (k == key::Left || k == key::Right) {
      left = pannedColumn(left, k == key::Left ? -1 : 1, art.width);
      const int top = std::max(0, row + 1 - windowRows);
      drawArtRows(e, art, top, std::min(row + 1, windowRows), 1, left);
    } else {
      switchDotsByKey(m, k);
    }
  }
  // The prompt pulses as after any piece; the rest of a wide one can still
  // be seen meanwhile, Left and Right panning it.
  const int top = std::max(0, row - windowRows);
  const int shownRows = std::min(row, windowRows);
  PieceKeys panning;
  if (art.width > kShownColumns) {
    panning = [&](const KeyCode& k) {
      if (k != key::Left && k != key::Right) return false;
      left = pannedColumn(left, k == key::Left ? -1 : 1, art.width);
      drawArtRows(e, art, top, shownRows, 1, left);
      return true;
    };
  }
  return endTextView(e, statusRow, ownBits, false, panning);
}

// The review: the piece is whole in memory, so every line is there at once.
ViewEnd cellReview(Engine& e, const CellArt& art, std::string_view shownName) {
  Machine& m = e.machine;
  ReviewState r;
  r.lineCount = art.height;
  r.atEnd = true;
  const int lastTop = std::max(0, art.height - kReviewRows);
  int left = 0;
  for (;;) {
    drawArtRows(e, art, r.topLine, kReviewRows, 1, left);
    writeText(m, reviewStatusText(shownName, r), {kScreenRows, 1}, kReviewStatusAttribute, 0);
    const KeyCode k = nextKey(e);
    int top = r.topLine;
    if (k == key::Up) {
      --top;
    } else if (k == key::Down) {
      ++top;
    } else if (k == key::PgUp) {
      top -= kReviewRows;
    } else if (k == key::PgDn) {
      top += kReviewRows;
    } else if (k == key::Home) {
      top = 0;
    } else if (k == key::End) {
      top = lastTop;
    } else if (k == key::Left || k == key::Right) {
      left = pannedColumn(left, k == key::Left ? -1 : 1, art.width);
    } else if (k == key::Enter || k == key::Space) {
      return ViewEnd::Next;
    } else if (k == key::Escape) {
      return ViewEnd::Stop;
    } else {
      switchDotsByKey(m, k);
    }
    r.topLine = std::clamp(top, 0, lastTop);
  }
}

// Why the file cannot be shown, on the first row, then the prompt.
ViewEnd showProblem(Engine& e, std::string_view shownName, const std::string& problem) {
  Machine& m = e.machine;
  setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
  clearWindow(m, e.screen);
  hideCursor(m);
  writeStatusBar(e, shownName, kScreenRows);
  std::string line = " " + problem;
  line.resize(std::min<std::size_t>(line.size(), kScreenCols));
  writeText(m, line, {1, 1}, kProblemAttribute, 0);
  return endOfViewPrompt(e, kScreenRows, true);
}

// Text art wider than the screen, drawn whole by the engine in a window of
// its own width, as the render tool draws it.
// `pieceBytes` is how many bytes of the file the art took.
bool drawWideText(platform::SequentialFile& file, const ArtFileFacts& facts, CellArt& art,
                  std::int64_t& pieceBytes) {
  if (!file.isOpen()) return false;
  ArtLineReader reader = artLinesFromFile(file);
  keepToArt(reader, facts);
  RenderedArt drawn =
      renderArt(reader, kMaxRenderRows, "", facts.ice, nullptr, facts.columns, nullptr, true);
  pieceBytes = static_cast<std::int64_t>(reader.pos);
  art.width = drawn.columns;
  art.height = drawn.drawnRows;
  drawn.cells.resize(static_cast<std::size_t>(art.width) * static_cast<std::size_t>(art.height) *
                     2);
  art.cells = std::move(drawn.cells);
  art.ice = facts.ice;
  return true;
}

}  // namespace

int pannedColumn(int left, int direction, int width) {
  const int last = std::max(0, width - kShownColumns);
  return std::clamp(left + direction * kPanStep, 0, last);
}

bool shownAsCells(const ArtFileFacts& facts) {
  return facts.form != ArtForm::Text || facts.columns > kShownColumns;
}

ViewEnd viewCellArt(Engine& e, platform::SequentialFile& file, std::string_view shownName,
                    const ArtFileFacts& facts) {
  Machine& m = e.machine;
  CellArt art;
  std::string problem;
  // The bytes of the piece, for the pace of a modem's line.
  std::int64_t pieceBytes = 0;
  if (facts.form == ArtForm::Text) {
    if (!drawWideText(file, facts, art, pieceBytes)) problem = "The file cannot be read.";
  } else if (std::optional<std::string> bytes =
                 file.isOpen() ? file.readUpTo(kMaxCellArtFile) : std::nullopt) {
    if (facts.artBytes < bytes->size()) bytes->resize(facts.artBytes);
    pieceBytes = static_cast<std::int64_t>(bytes->size());
    if (!readCellArt(facts.form, *bytes, facts.columns, art, problem)) problem += ".";
  } else {
    problem = "The file cannot be read.";
  }
  // The piece is whole in memory now.
  file.close();
  if (!problem.empty()) return showProblem(e, shownName, problem);
  ShownCellLook look(m, art);
  const ViewMode mode = e.settings.viewMode;
  if (mode == ViewMode::Vga) return showMiniatureCells(e, art, pieceBytes, shownName);
  if (mode == ViewMode::Lines25 && e.settings.scrollbackFrames != 0) {
    setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
    hideCursor(m);
    return cellReview(e, art, shownName);
  }
  const int rows = mode == ViewMode::Lines50 ? kTallPageRows : kPageRows;
  setWindow(m, e.screen, -1, 1, 1, kPageCols, rows);
  clearWindow(m, e.screen);
  hideCursor(m);
  return scrollingView(e, art, pieceBytes, shownName, rows);
}

}  // namespace vorlan
