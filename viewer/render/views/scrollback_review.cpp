#include "viewer/render/views/scrollback_review.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/sequential_file.h"
#include "viewer/console/console.h"
#include "viewer/console/mouse.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/engine.h"
#include "viewer/render/pieces/art_file.h"
#include "viewer/render/screens/art_feed.h"
#include "viewer/render/views/read_failure.h"
#include "viewer/render/views/view_frame.h"

namespace vorlan {
namespace {

using platform::Machine;

constexpr std::string_view kReviewStart = "    ";
constexpr std::string_view kReviewMiddle = " \xB3 ScrollBack  (";
constexpr std::string_view kReviewEnd = " ) \xB3 Space/CR - Next \xB3 Esc - Files        ";
// In place of the position, once the store has no line left for the file.
constexpr std::string_view kReviewFull = " \xB3 Scroll-back full at line ";
constexpr std::string_view kReviewFullEnd = " \xB3 Space/CR - Next \xB3 Esc - Files";
constexpr int kStatusRow = kScreenRows;
constexpr int kReviewStatusAttribute = 1;
constexpr std::array<std::uint8_t, 10> kGlintAttributes = {1, 5, 9, 13, 11, 15, 11, 13, 9, 5};

int effectiveCapacity(const Engine& e) {
  return std::min<int>(e.settings.scrollbackCapacity, e.scrollback.capacity());
}

// Input that draws nothing (a device full of zero bytes, endless escape
// codes) must not keep a page from ever ending: after this much input the
// page counts as full.
constexpr std::size_t kMaxPageInput = 1 << 20;

// Draws until the page is full or the file ends; true when it has ended.
bool fillPage(Engine& e, ArtLineReader& reader) {
  const std::size_t start = reader.pos;
  for (;;) {
    if (pagePending(e)) {
      // Repeat output held back from the last page comes first.
      if (flushPagePending(e)) return !moreArt(reader, collectingPageArt(e)) && !pagePending(e);
      if (pagePending(e)) return !moreArt(reader, collectingPageArt(e));  // nothing more will come
      continue;
    }
    switch (feedArt(e, reader, kPageArt,
                    [&](ReadStop) { return reader.pos - start <= kMaxPageInput; })) {
      case FeedEnd::Ended: return true;
      case FeedEnd::Stopped: return false;
      case FeedEnd::Full: return !moreArt(reader, collectingPageArt(e)) && !pagePending(e);
    }
  }
}

// Screen rows 1-24 into store lines first .. first + 23.
void saveRows(Engine& e, int first) {
  std::vector<std::uint8_t> cells;
  saveBlock(e.machine, cells, 1, 1, kPageRows, kPageCols, 0);
  for (int r = 0; r < kPageRows; ++r)
    std::memcpy(e.scrollback.line(first + r).data(), cells.data() + r * kRowBytes, kRowBytes);
}

// Store lines topLine + 1 .. topLine + 24 onto screen rows 1-24.
void redraw(Engine& e, const ReviewState& r) {
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(kPageRows) * kRowBytes);
  for (int i = 0; i < kPageRows; ++i)
    std::memcpy(cells.data() + i * kRowBytes, e.scrollback.line(r.topLine + 1 + i).data(),
                kRowBytes);
  restoreBlock(e.machine, cells, 1, 1, kPageRows, kPageCols, 0);
}

void glint(Machine& m, const std::string& status, ReviewState& r) {
  for (int i = 0; i < 10; ++i) {
    std::size_t pos = static_cast<std::size_t>(r.glintPos) - 1 + i;
    if (pos >= status.size()) break;
    writeText(m, status.substr(pos, 1), {kStatusRow, static_cast<int>(pos) + 1},
              kGlintAttributes[i], 0);
  }
  if (++r.glintPos >= static_cast<int>(status.size())) r.glintPos = 1;
}

// One review, with what it reads and where it keeps the lines.
struct Review {
  Engine& e;
  std::string_view shownName;
  int capacity;  // store lines it may use
  ArtLineReader reader;
  ReviewState r;
  std::int64_t lastTick;  // clock tick of the last glint step
};

// The next part of the file onto the page, kept in the store from topLine + 1.
void readPage(Review& v) {
  ReviewState& r = v.r;
  bool ended = fillPage(v.e, v.reader);
  saveRows(v.e, r.topLine + 1);
  ++r.lineCount;
  r.needMore = false;
  if (ended) {
    r.atEnd = true;
    r.followMode = false;
    ++r.lineCount;
  }
}

// The next key (Down while following), the glint moving while none comes.
KeyCode waitForKey(Review& v, const std::string& status) {
  Machine& m = v.e.machine;
  for (;;) {
    // Following reads a line each poll; otherwise nothing happens before
    // the glint's next tick.
    std::int64_t deadline = platform::machineNanos(m) + platform::kIdlePollNanos;
    if (!v.r.followMode && platform::biosTicks(m) == v.lastTick)
      deadline = platform::nextTickDeadline(m);
    KeyCode key = readKeyOrClick(m, v.e.settings.mousePresent, deadline);
    if (v.r.followMode) return platform::key::Down;
    if (!key.empty()) return key;
    endIfNoInputCanCome(m);
    std::int64_t tick = platform::biosTicks(m);
    if (tick != v.lastTick) {
      v.lastTick = tick;
      glint(m, status, v.r);
    }
  }
}

void moveUp(Review& v) {
  if (v.r.topLine >= 1) {
    --v.r.topLine;
    redraw(v.e, v.r);
  }
}

// One line down while the store holds it: at the last line read the next
// one is drawn on a fresh bottom row; past the end of the file the view
// stops one line after the last saved screenful.
void moveDown(Review& v) {
  ReviewState& r = v.r;
  if (r.lineCount >= r.topLine && r.topLine + kPageRows + 1 <= v.capacity) {
    ++r.topLine;
    if (r.atEnd && r.lineCount <= r.topLine) r.topLine = r.lineCount - 1;
    if (!r.atEnd && r.lineCount == r.topLine) {
      scrollBlockUp(v.e.machine, 1, 1, kPageRows, kPageCols, 1);
      writeText(v.e.machine, std::string(kPageCols, ' '), {kPageRows, 1}, kBlankAttribute, 0);
      r.needMore = true;
    } else {
      redraw(v.e, r);
      r.needMore = false;
    }
  } else {
    // The store ends here, not the file: the rest stays unread, and the
    // status says where the review stops.
    r.storeFull = !r.atEnd && r.topLine + kPageRows + 1 > v.capacity;
    r.followMode = false;
  }
}

// A page up, or to the top: the view goes there at once.
void moveUpTo(Review& v, int topLine) {
  topLine = std::max(topLine, 0);
  if (topLine == v.r.topLine) return;
  v.r.topLine = topLine;
  redraw(v.e, v.r);
}

// A page down goes as far as that many Downs would, reading the file as
// they would where it passes the last line read.
void pageDown(Review& v) {
  for (int i = 0; i < kPageRows; ++i) {
    if (v.r.needMore) readPage(v);
    const int before = v.r.topLine;
    moveDown(v);
    if (v.r.topLine == before) return;
  }
}

// Handles one key; the answer when it ends the review.
std::optional<ViewEnd> handleKey(Review& v, const KeyCode& key) {
  v.r.storeFull = false;
  if (key == platform::key::Up) {
    moveUp(v);
  } else if (key == platform::key::Down) {
    moveDown(v);
  } else if (key == platform::key::PgUp) {
    moveUpTo(v, v.r.topLine - kPageRows);
  } else if (key == platform::key::PgDn) {
    pageDown(v);
  } else if (key == platform::key::Home) {
    moveUpTo(v, 0);
  } else if (key == platform::key::End) {
    if (!v.r.atEnd) v.r.followMode = true;
  } else if (key == platform::key::Enter || key == platform::key::Space) {
    return ViewEnd::Next;
  } else if (key == platform::key::Escape) {
    return ViewEnd::Stop;
  } else {
    switchDotsByKey(v.e.machine, key);
  }
  return std::nullopt;
}

// The store lines used are blank again; what the page form held back and
// its cursor belong to this file only.
void endReview(Review& v) {
  int last = std::min(v.r.lineCount + kPageRows + 1, v.capacity);
  for (int i = 1; i <= last; ++i) v.e.scrollback.line(i) = blankLine;
  dropPagePending(v.e);
  v.e.page.col = 1;
  v.e.page.row = 1;
}

}  // namespace

bool scrollbackFits(const Engine& e) { return effectiveCapacity(e) >= kPageRows; }

std::string reviewStatusText(std::string_view shownName, const ReviewState& review) {
  std::string text(kReviewStart);
  text += shownName;
  if (review.storeFull) {
    text += kReviewFull;
    text += std::to_string(review.topLine + kPageRows);
    text += kReviewFullEnd;
    text.resize(std::max<std::size_t>(text.size(), kScreenCols), ' ');
    return text;
  }
  text += kReviewMiddle;
  text += shownNumber(review.topLine + 1);
  text += " /";
  text += shownNumber(review.lineCount);
  text += kReviewEnd;
  return text;
}

ViewEnd scrollbackReview(Engine& e, platform::SequentialFile& file, std::string_view shownName,
                         const ArtFileFacts& facts) {
  if (!file.isOpen()) return showReadFailure(e, shownName, facts.unreadable);
  Review v{e, shownName, effectiveCapacity(e), {}, {}, platform::biosTicks(e.machine)};
  v.reader = artLinesFromFile(file);
  keepToArt(v.reader, facts);
  std::optional<ViewEnd> end;
  while (!end) {
    if (v.r.needMore) readPage(v);
    const std::string status = reviewStatusText(shownName, v.r);
    writeText(e.machine, status, {kStatusRow, 1}, kReviewStatusAttribute, 0);
    end = handleKey(v, waitForKey(v, status));
  }
  file.close();
  endReview(v);
  return *end;
}

}  // namespace vorlan
