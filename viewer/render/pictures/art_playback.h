// A piece drawn on the virtual clock, for recordings, paced as the viewer
// paces it: at one of its delay levels, each drawn character waiting its
// turn, or as a modem's line of so many bits a second brings the piece in
// (--bps), each byte waiting its turn; a watcher looks at the window as time
// passes.
#pragma once

#include <cstdint>
#include <vector>

#include "viewer/render/reading/art_lines.h"
#include "viewer/render/screens/text_screen.h"

namespace vorlan {

struct Engine;

// The window while the art is drawn into it: `rows` rows of `columns`
// cells from the top left of the surface.
struct ArtWindow {
  const OffscreenCells& surface;
  int rows = 25;
  int columns = 80;
};

// The window's cells as they stand: `rows` rows of `columns` (character,
// attribute) pairs, the rows the art has not reached blank.
std::vector<std::uint8_t> windowCells(const ArtWindow& window);
// The exact colours of those cells (`cells`, as windowCells gives them),
// or none where none has any.
std::vector<platform::ExactColours> windowExact(const ArtWindow& window,
                                                const std::vector<std::uint8_t>& cells);

// Looks at the window on the virtual clock. Time passes only in waits, and
// the window changes only between them: at each wait the watcher is told
// that the window, as it stands, has shown from the wait before until now.
class ArtWatcher {
 public:
  virtual ~ArtWatcher() = default;
  // The next moment the watcher wants to see the window, in nanoseconds
  // from the start of the drawing; the drawing may wait up to it in one go.
  virtual std::int64_t nextLook() const = 0;
  // The clock has reached `nanos`, past nextLook(): the window has looked
  // as it does now since the wait before.
  virtual void look(std::int64_t nanos, const ArtWindow& window) = 0;
};

// How fast the art is drawn. At delay level 1 without bps it is drawn at
// once, as the render tool draws it.
struct ArtPlayback {
  int delay = 1;  // the viewer's delay level, 1 to 17
  int bps = 0;    // or the line speed of a modem, in bits a second
  ArtWatcher* watcher = nullptr;
};

inline bool paced(const ArtPlayback& p) { return p.bps > 0 || p.delay > 1; }

// Feeds the art, after the form feed, as feedArt does but paced as
// `playback` asks, with its watcher looking on. Returns how long the drawing
// took on the virtual clock.
std::int64_t playArt(Engine& e, ArtLineReader& reader, const ArtWindow& window,
                     const ArtPlayback& playback);

}  // namespace vorlan
