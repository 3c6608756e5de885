// Drives the ANSI/Avatar interpreter over arbitrary bytes: the window form
// (feedByte), the page form (feedPageByte) and streams that switch between
// them. Whatever the bytes, nothing may crash or hang, the window form must
// not change a cell outside its window, and the page form nothing outside
// rows 1-24 of page 0.
//
// Input: a flags byte, four window bytes (the top bit of the last one turns
// Avatar codes off, as in a file that is not Avatar art), then the stream.
// In the mixed form the stream is runs: a length byte and that many bytes,
// the runs going alternately to the window form and the page form. The
// window form is also fed through feedText in pieces, which must draw the
// same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/video_bios.h"
#include "viewer/render/engine.h"

namespace {

struct Region {
  int left, top, right, bottom;  // 1-based, inclusive
};

// Text memory as bytes, whatever the segment.
std::vector<std::uint8_t> snapshot(const platform::Machine& m) {
  std::vector<std::uint8_t> out(m.video.colourText.begin(), m.video.colourText.end());
  out.insert(out.end(), m.video.monoText.begin(), m.video.monoText.end());
  return out;
}

bool inside(const std::vector<Region>& regions, int row, int col) {
  for (const auto& r : regions)
    if (row >= r.top && row <= r.bottom && col >= r.left && col <= r.right) return true;
  return false;
}

// Every byte that changed must be a cell of the displayed page inside one
// of the regions.
void checkChanges(const platform::Machine& m, const std::vector<std::uint8_t>& before,
                  const std::vector<std::uint8_t>& after, const std::vector<Region>& regions,
                  bool mono) {
  const std::size_t monoStart = platform::kColourTextSize;
  int columns = platform::textColumns(m);
  constexpr std::size_t kBlock = 256;
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Whole equal blocks are skipped at once: the check must not cost more
    // than the run it checks.
    if (i % kBlock == 0 && i + kBlock <= after.size() &&
        std::memcmp(&before[i], &after[i], kBlock) == 0) {
      i += kBlock - 1;
      continue;
    }
    if (before[i] == after[i]) continue;
    bool inMono = i >= monoStart;
    if (inMono != mono) std::abort();
    std::size_t offset = inMono ? i - monoStart : i;
    std::size_t start = static_cast<std::size_t>(platform::displayedPageStart(m));
    if (inMono) start = 0;
    if (offset < start) std::abort();
    std::size_t cell = (offset - start) / 2;
    int row = static_cast<int>(cell / static_cast<std::size_t>(columns)) + 1;
    int col = static_cast<int>(cell % static_cast<std::size_t>(columns)) + 1;
    if (!inside(regions, row, col)) {
      std::fprintf(stderr, "cell (%d, %d) changed outside the drawing area\n", row, col);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t flags = data[0];
  const int form = flags & 3;  // 0 window, 1 page, 2 and 3 mixed
  const bool mono = flags & 4;
  const bool fifty = (flags & 8) && !mono;
  const bool delayed = flags & 16;

  platform::Machine machine;
  platform::powerOn(machine, {});
  if (mono) platform::setVideoMode(machine, 7);
  if (fifty) platform::setFiftyRows(machine);
  vorlan::Engine engine(machine);
  vorlan::initScreen(engine);
  engine.reader.avatarCodes = (data[4] & 0x80) == 0;
  if (delayed) {
    engine.settings.delay = 2;
    engine.settings.viewingActive = 1;
  }

  // The window lies on the displayed page, inside the screen; in the mixed
  // form above row 25 as in the 25-line view.
  int rows = platform::textRows(machine), cols = platform::textColumns(machine);
  if (form >= 2) rows = std::min(rows, 24);
  int left = 1 + data[1] % cols, right = 1 + data[3] % cols;
  int top = 1 + data[2] % rows, bottom = 1 + data[4] % rows;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  vorlan::setWindow(machine, engine.screen, -1, left, top, right, bottom);

  std::vector<Region> regions;
  if (form != 1) regions.push_back({left, top, right, bottom});
  if (form != 0) regions.push_back({1, 1, 80, 24});

  const auto before = snapshot(machine);
  const std::uint8_t* p = data + 5;
  const std::uint8_t* end = data + size;
  if (form == 0) {
    // feedText draws plain runs in one go: it must give exactly what
    // feeding byte by byte gives, however the text is cut into calls.
    platform::Machine twinMachine;
    platform::powerOn(twinMachine, {});
    if (mono) platform::setVideoMode(twinMachine, 7);
    if (fifty) platform::setFiftyRows(twinMachine);
    vorlan::Engine twin(twinMachine);
    vorlan::initScreen(twin);
    twin.settings = engine.settings;
    twin.reader.avatarCodes = engine.reader.avatarCodes;
    vorlan::setWindow(twinMachine, twin.screen, -1, left, top, right, bottom);
    std::size_t cut = 1 + (flags >> 5);
    for (const std::uint8_t* q = p; q < end;) {
      std::size_t n = std::min<std::size_t>(cut, static_cast<std::size_t>(end - q));
      vorlan::feedText(twin, std::string_view(reinterpret_cast<const char*>(q), n));
      q += n;
      cut = cut * 7 % 61 + 1;
    }
    for (; p < end; ++p) vorlan::feedByte(engine, *p);
    if (snapshot(twinMachine) != snapshot(machine) ||
        twin.screen.cursorCol != engine.screen.cursorCol ||
        twin.screen.cursorRow != engine.screen.cursorRow ||
        twin.screen.cellOffset != engine.screen.cellOffset ||
        twin.screen.attribute != engine.screen.attribute ||
        twin.reader.escState != engine.reader.escState) {
      std::fprintf(stderr,
                   "feedText and feedByte disagree: cursor %d,%d / %d,%d attribute %d / %d\n",
                   twin.screen.cursorCol, twin.screen.cursorRow, engine.screen.cursorCol,
                   engine.screen.cursorRow, twin.screen.attribute, engine.screen.attribute);
      auto x = snapshot(twinMachine), y = snapshot(machine);
      for (std::size_t k = 0; k < x.size(); ++k)
        if (x[k] != y[k]) std::fprintf(stderr, "  byte %zu: %02X / %02X\n", k, x[k], y[k]);
      std::abort();
    }
  } else if (form == 1) {
    for (; p < end; ++p) vorlan::feedPageByte(engine, *p);
  } else {
    bool page = false;
    while (p < end) {
      std::size_t run = *p++;
      for (; run > 0 && p < end; --run, ++p) {
        if (page)
          vorlan::feedPageByte(engine, *p);
        else
          vorlan::feedByte(engine, *p);
      }
      page = !page;
    }
  }
  // What the page form held back comes out a page at a time.
  for (int i = 0; i < 64 && vorlan::flushPagePending(engine); ++i) {
  }
  checkChanges(machine, before, snapshot(machine), regions, mono);

  const auto& page = engine.page;
  if (engine.drawing.repeatDepth != 0 || page.col < 1 || page.col > 80 || page.row < 1 ||
      page.row > 24)
    std::abort();
  const auto& s = engine.screen;
  if (s.cursorCol < s.winLeft || s.cursorCol > s.winRight || s.cursorRow < s.winTop ||
      s.cursorRow > s.winBottom)
    std::abort();
  return 0;
}
