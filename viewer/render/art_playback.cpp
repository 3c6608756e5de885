#include "viewer/render/art_playback.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/front_end.h"
#include "viewer/render/art_feed.h"
#include "viewer/render/engine.h"
#include "viewer/render/modem_pace.h"

namespace vorlan {

std::vector<std::uint8_t> windowCells(const ArtWindow& window) {
  const OffscreenCells& s = window.surface;
  const auto rowBytes = static_cast<std::size_t>(window.columns) * 2;
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(window.rows) * rowBytes);
  for (int r = 0; r < window.rows; ++r) {
    std::uint8_t* row = cells.data() + static_cast<std::size_t>(r) * rowBytes;
    if (r < s.rowsInUse) {
      const std::uint8_t* from = s.cells.data() + s.origin +
                                 static_cast<std::size_t>(r) * static_cast<std::size_t>(s.rowBytes);
      std::copy(from, from + rowBytes, row);
    } else {
      // Rows the art has not reached count as blanks, whatever the surface
      // holds there.
      for (std::size_t c = 0; c < rowBytes; c += 2) {
        row[c] = ' ';
        row[c + 1] = s.blankAttribute;
      }
    }
  }
  return cells;
}

namespace {

// The machine calls its front end after every wait: this one tells the
// watcher, and shows nothing.
class WatchingFrontEnd : public platform::FrontEnd {
 public:
  WatchingFrontEnd(ArtWatcher& watcher, const ArtWindow& window, std::int64_t start)
      : watcher_(watcher), window_(window), start_(start) {}
  bool realTime() const override { return false; }
  void pumpInput(platform::Machine&) override {}
  void waitForInput(platform::Machine& m, std::int64_t deadline) override {
    platform::idleVirtualClock(m, deadline);
  }
  void present(platform::Machine& m) override {
    const std::int64_t now = platform::machineNanos(m) - start_;
    if (now > watcher_.nextLook()) watcher_.look(now, window_);
  }

 private:
  ArtWatcher& watcher_;
  const ArtWindow& window_;
  std::int64_t start_;
};

// The art's bytes as feedArt hands them to the interpreter, taken a slice
// at a time: the piece of a line read last, its line end, or the bytes of
// an Avatar code as stored.
struct ArtSlices {
  ArtLineReader& reader;
  std::string_view rest;  // what is left of the piece
  bool stored = false;    // `rest` is an Avatar code's bytes as stored
  bool lineEnd = false;   // CR LF follows the piece
};

// Has the next piece ready when the last is used up; false at the end of
// the art.
bool pieceReady(Engine& e, ArtSlices& s) {
  while (s.rest.empty() && !s.lineEnd) {
    if (collectingAvatarBytes(e.interpreter)) {
      s.rest = storedBytesAhead(s.reader);
      s.stored = true;
      if (!s.rest.empty()) return true;
    }
    std::string_view line;
    if (!readArtLine(s.reader, line)) return false;
    s.rest = line;
    s.stored = false;
    s.lineEnd = !s.reader.cut && !s.reader.atLead;
  }
  return true;
}

// Feeds about `budget` bytes (a line end's CR LF goes whole); returns how
// many went in.
std::size_t feedSlice(Engine& e, ArtSlices& s, std::size_t budget) {
  std::size_t fed = 0;
  while (fed < budget && pieceReady(e, s)) {
    if (s.stored) {
      // The interpreter may stop collecting before the bytes run out: what
      // it left goes by the line rule again.
      const std::size_t n = feedAvatarBytes(e, s.rest.substr(0, budget - fed));
      takeStoredBytes(s.reader, n);
      s.rest = {};
      fed += n;
    } else if (!s.rest.empty()) {
      const std::size_t n = std::min(s.rest.size(), budget - fed);
      feedText(e, s.rest.substr(0, n));
      s.rest.remove_prefix(n);
      fed += n;
    } else {
      feedText(e, "\r\n");
      s.lineEnd = false;
      fed += 2;
    }
  }
  return fed;
}

// Each byte goes in when a modem of `bps` bits a second would have brought
// it; the bytes that come before the watcher's next look go in together.
void feedAtModemPace(Engine& e, ArtLineReader& reader, int bps, const ArtWatcher* watcher,
                     std::int64_t start) {
  platform::Machine& m = e.machine;
  ArtSlices slices{reader, {}, false, false};
  std::int64_t sent = 0;
  while (pieceReady(e, slices)) {
    // The clock stands where the last byte came in (a bell's tone may have
    // held it up): the bytes after it come on from there.
    std::int64_t due = static_cast<std::int64_t>(kMaxArtLine);
    if (watcher) {
      const std::int64_t ahead = watcher->nextLook() - (platform::machineNanos(m) - start);
      due = modemCharactersBy(modemArrivalNanos(sent, bps) + ahead, bps) - sent;
    }
    const auto budget = static_cast<std::size_t>(
        std::clamp<std::int64_t>(due, 1, static_cast<std::int64_t>(kMaxArtLine)));
    // Until the slice's first byte arrives the window shows what the bytes
    // before it drew; the rest of the slice comes in by the next look.
    platform::waitNanos(m, modemArrivalNanos(sent + 1, bps) - modemArrivalNanos(sent, bps));
    const std::size_t fed = feedSlice(e, slices, budget);
    platform::advanceVirtualClock(m, modemArrivalNanos(sent + static_cast<std::int64_t>(fed), bps) -
                                         modemArrivalNanos(sent + 1, bps));
    sent += static_cast<std::int64_t>(fed);
  }
}

// Puts the machine's front end back however the drawing ends.
struct FrontEndSwap {
  platform::Machine& machine;
  platform::FrontEnd* saved;
  FrontEndSwap(platform::Machine& m, platform::FrontEnd* use) : machine(m), saved(m.frontEnd) {
    m.frontEnd = use;
  }
  ~FrontEndSwap() { machine.frontEnd = saved; }
};

}  // namespace

std::int64_t playArt(Engine& e, ArtLineReader& reader, const ArtWindow& window,
                     const ArtPlayback& playback) {
  platform::Machine& m = e.machine;
  const std::int64_t start = platform::machineNanos(m);
  if (!paced(playback)) {
    feedArt(e, reader);
    return platform::machineNanos(m) - start;
  }
  std::optional<WatchingFrontEnd> watching;
  if (playback.watcher) watching.emplace(*playback.watcher, window, start);
  FrontEndSwap swap(m, watching ? &*watching : m.frontEnd);
  if (playback.bps > 0) {
    feedAtModemPace(e, reader, playback.bps, playback.watcher, start);
  } else {
    // The viewer's own pacing: a wait before each drawn character.
    e.settings.delay = static_cast<std::int16_t>(std::clamp(playback.delay, 1, 17));
    e.settings.viewingActive = 1;
    feedArt(e, reader);
    e.settings.viewingActive = 0;
  }
  return platform::machineNanos(m) - start;
}

}  // namespace vorlan
