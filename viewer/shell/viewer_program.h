// The viewer program: one object per run holding every record the viewer
// keeps from start-up to the end, and the routines of the shell that act on
// it (start-up, browser, help, exit).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "viewer/console/console.h"
#include "viewer/graphics/hardware.h"
#include "viewer/graphics/svga_kit.h"
#include "viewer/render/engine.h"
#include "viewer/shell/file_list.h"

namespace vorlan {

enum class ListState { FirstEntry, Rescan, Listed };

// autoMove values: the highlight moving by itself, one step per input pass.
inline constexpr std::int16_t kMoveNone = 0, kMoveHome = 1, kMoveEnd = 2, kMovePgUp = 3,
                              kMovePgDn = 4, kMoveGoTo = 5, kMoveAfterTag = 6;

struct BrowserState {
  std::int16_t selRow = 1;    // highlighted row of the window, 1 to 5
  std::int16_t topIndex = 0;  // list rows above the window
  ListState listState = ListState::FirstEntry;
  std::int16_t autoMove = kMoveNone;
  std::int16_t autoMoveCount = 0;  // PgUp/PgDn steps done; the target row of a go-to
  std::int16_t reselectPending = 0;
  std::string reselectName;
  std::int16_t marqueePos = 1;
  // Seconds on the machine's clock since power-on, which never wraps, so
  // the idle time and the marquee keep going across midnight.
  double idleStart = 0;
  double lastStepTime = 0;
  double lastPollTime = 0;
  // The packs whose note (what their listing leaves out) has been shown:
  // once a run is enough.
  std::set<std::string> notedPacks;
};

struct Viewer {
  explicit Viewer(platform::Machine& m) : machine(m), engine(m) {}

  platform::Machine& machine;
  Engine engine;
  SvgaKit kit;
  HardwareInfo hardware;
  ResolutionList resolutions;
  BrowserState browser;
  FileList files;
  ScreenImage browserImage{};
  // Rows 1 .. kPageRows of page 1 while the title is turned upside down.
  std::array<std::vector<std::uint8_t>, kPageRows + 1> titleRows;
  // Where the host stack stood when the viewer started, for the help's
  // free stack figure.
  std::uintptr_t stackBase = 0;
  // A file of the current directory named on the command line: shown before
  // the browser opens, which then highlights it.
  std::string firstFile;
};

// Start-up: hardware checks, scroll-back sizing, title, browser frame and
// defaults, the file named on the command line if one was, then the
// browser until Escape, then the credits screen.
void startViewer(Viewer& v);
// Everything before the browser: checks, title, frame, defaults.
void prepareViewer(Viewer& v);
void endViewer(Viewer& v);

// Lines of scroll-back for `freeBytes` of free memory: a quarter-kilobyte a
// line less 150 lines kept back, a single line when fewer than 50 are left,
// and never more than a 16-bit count holds.
std::int16_t scrollbackCapacityFor(std::int64_t freeBytes);

// The memory figures of the help window.
std::int64_t farMemoryFree(const Viewer& v);
std::int64_t stackFree(const Viewer& v);
std::int64_t stringSpaceFree(const Viewer& v);

// The browser loop; returns when the user presses Escape.
void runBrowser(Viewer& v);

// The F1 help window over the lower half of the browser.
void showHelp(Viewer& v);

}  // namespace vorlan
