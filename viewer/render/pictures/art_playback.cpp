#include "viewer/render/pictures/art_playback.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/front_end.h"
#include "viewer/render/engine.h"
#include "viewer/render/screens/art_feed.h"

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

std::vector<platform::ExactColours> windowExact(const ArtWindow& window,
                                                const std::vector<std::uint8_t>& cells) {
  const OffscreenCells& s = window.surface;
  std::vector<platform::ExactColours> exact;
  if (s.exact.empty()) return exact;
  exact.resize(cells.size() / 2);
  bool any = false;
  const auto columns = static_cast<std::size_t>(window.columns);
  for (int r = 0; r < window.rows && r < s.rowsInUse; ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t at = static_cast<std::size_t>(r) * columns + c;
      const std::size_t from =
          (s.origin + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.rowBytes)) / 2 + c;
      exact[at] = platform::exactFor(s.exact[from], cells[at * 2], cells[at * 2 + 1]);
      any = any || exact[at].any();
    }
  if (!any) exact.clear();
  return exact;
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
  // The viewer's own pacing: a wait before each drawn character of the
  // delay level, or before each byte of the modem's line.
  e.settings.delay =
      static_cast<std::int16_t>(playback.bps > 0 ? 1 : std::clamp(playback.delay, 1, kMaxDelay));
  e.settings.lineSpeed = playback.bps;
  e.settings.viewingActive = 1;
  feedArt(e, reader);
  e.settings.viewingActive = 0;
  return platform::machineNanos(m) - start;
}

}  // namespace vorlan
