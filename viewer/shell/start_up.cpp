// Start-up and exit of the viewer: the machine checks, the scroll-back
// sizing, the title and the browser frame, the defaults, and the credits.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/disk.h"
#include "viewer/console/mouse.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/graphics/builtin_screens.h"
#include "viewer/graphics/hardware.h"
#include "viewer/render/screens/text_screen.h"
#include "viewer/render/state/interpreter.h"
#include "viewer/shell/browser.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/texts.h"
#include "viewer/shell/viewer_program.h"

namespace vorlan {
namespace {

constexpr int kLineBytes = 256;
constexpr std::int64_t kReservedLines = 150;
constexpr std::int64_t kFewestLines = 50;
// Byte counts of a 16-bit segment.
constexpr std::int64_t kSegmentBytes = 65535;

std::uintptr_t stackHere() {
  volatile char marker = 0;
  return reinterpret_cast<std::uintptr_t>(&marker);
}

// Turns rows 1-24 of page 1 upside down; row 25 stays.
void turnTitleUpsideDown(Viewer& v) {
  for (int r = 1; r <= kPageRows; ++r)
    saveBlock(v.machine, v.titleRows[static_cast<std::size_t>(r)], r, 1, r, kPageCols, 1);
  for (int r = kPageRows; r >= 1; --r) {
    const int turned = kPageRows + 1 - r;
    restoreBlock(v.machine, v.titleRows[static_cast<std::size_t>(r)], turned, 1, turned, kPageCols,
                 1);
  }
}

std::int64_t textBytes(std::string_view s) { return static_cast<std::int64_t>(s.size()); }

}  // namespace

std::int16_t scrollbackCapacityFor(std::int64_t freeBytes) {
  // Floor division, so that a negative figure also gives a single line.
  std::int64_t lines = freeBytes / kLineBytes;
  if (freeBytes < 0 && freeBytes % kLineBytes != 0) --lines;
  lines -= kReservedLines;
  if (lines < kFewestLines) return 1;
  return static_cast<std::int16_t>(
      std::min<std::int64_t>(lines, std::numeric_limits<std::int16_t>::max()));
}

std::int64_t farMemoryFree(const Viewer& v) {
  std::int64_t used = static_cast<std::int64_t>(v.engine.scrollback.lines.size()) * kLineBytes;
  return std::max<std::int64_t>(0, v.machine.config.freeMemory - used);
}

std::int64_t stackFree(const Viewer& v) {
  rlimit limit{};
  std::int64_t size = kSegmentBytes;
  if (::getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    size = static_cast<std::int64_t>(limit.rlim_cur);
  std::int64_t used = 0;
  std::uintptr_t here = stackHere();
  if (v.stackBase > here) used = static_cast<std::int64_t>(v.stackBase - here);
  return std::clamp<std::int64_t>(size - used, 0, kSegmentBytes);
}

std::int64_t stringSpaceFree(const Viewer& v) {
  // The texts the viewer keeps, as if they shared one 64 kB string segment.
  const ViewerSettings& s = v.engine.settings;
  std::int64_t used = textBytes(s.fileMask) + textBytes(viewModeLabel(s.viewMode)) +
                      textBytes(s.startDirectory) + textBytes(v.browser.reselectName) +
                      textBytes(v.hardware.chipsetName);
  for (const auto& slot : v.resolutions.slots) used += textBytes(slot);
  for (int i = 1; i <= v.files.entryCount; ++i)
    used += textBytes(v.files.row(i).name) + textBytes(v.files.row(i).description) + 1;
  used += static_cast<std::int64_t>(kHelpText.size()) * kHelpLineWidth;
  return std::clamp<std::int64_t>(kSegmentBytes - used, 0, kSegmentBytes);
}

void startViewer(Viewer& v) {
  prepareViewer(v);
  if (!v.firstFile.empty()) {
    viewOneFile(v, v.firstFile);
    v.browser.reselectName = v.firstFile;
    v.browser.reselectPending = 1;
  }
  runBrowser(v);
  endViewer(v);
}

void prepareViewer(Viewer& v) {
  platform::Machine& m = v.machine;
  Engine& e = v.engine;
  ViewerSettings& s = e.settings;
  v.stackBase = stackHere();
  ignoreBreak(m);

  s.mousePresent = static_cast<std::int16_t>(mouseReset(m));
  if (s.mousePresent) mouseMoveTo(m, 640, 1);
  checkStartupHardware(m, v.hardware);
  detectVideoHardware(m, v.kit, v.hardware, v.resolutions);

  s.scrollbackCapacity = scrollbackCapacityFor(m.config.freeMemory);
  createScrollback(e.scrollback, s.scrollbackCapacity);

  // The title is drawn on the hidden page, turned upside down and revealed
  // from the top, which turns it the right way up again, one row down.
  std::string title = builtinScreen(kTitleScreen);
  initScreen(e);
  setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
  placeCursor(m, e.screen);
  setWindow(m, e.screen, 1, 1, 1, kScreenCols, kScreenRows);
  feedText(e, title);
  setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
  setCursor(m, false);
  turnTitleUpsideDown(v);
  savePage(m, v.browserImage, 1);
  revealFromTop(m, v.browserImage);
  retraceDelay(m, 1000);

  v.browser.marqueePos = 1;
  s.startDirectory = platform::currentDirectory(m.disk);
  s.fileMask = kDefaultMask;
  s.scrollbackFrames = 0;
  s.delayStep = 1;
  s.gifResolution = v.resolutions.count > 2 ? 3 : v.resolutions.count;

  // The browser frame, prepared the same way and kept for every return.
  std::string frame = builtinScreen(kBrowserFrame);
  setWindow(m, e.screen, 1, 1, 1, kScreenCols, kScreenRows);
  feedText(e, frame);
  writeText(m, kFrameMark, kFrameMarkAt, kFrameMarkAttr, 1);
  writeText(m, kFrameCorner, kFrameCornerAt, kFrameCornerAttr, 1);
  setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
  setCursor(m, false);
  savePage(m, v.browserImage, 1);

  s.viewMode = ViewMode::Lines25;
  s.delay = 1;
  v.browser.selRow = 1;
  v.browser.topIndex = 0;
}

void endViewer(Viewer& v) {
  platform::Machine& m = v.machine;
  Engine& e = v.engine;
  platform::changeDirectory(m.disk, e.settings.startDirectory);
  loadScreenFont(m, e.settings, 2);
  setWindow(m, e.screen, 1, 1, 1, kPageCols, kPageRows);
  feedText(e, creditsText());
  setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
  savePage(m, v.browserImage, 1);
  revealFromBottom(m, v.browserImage);
  setCursor(m, true, -1, -1, 11, 1);
}

}  // namespace vorlan
