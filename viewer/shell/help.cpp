#include "viewer/shell/help.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "viewer/console/console.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/screens/text_screen.h"
#include "viewer/render/state/interpreter.h"
#include "viewer/shell/browser_keys.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

std::string fitted(std::string text) {
  text.resize(kHelpLineWidth, ' ');
  return text;
}

}  // namespace

std::array<std::string, 7> infoLines(const Viewer& v) {
  const HardwareInfo& hw = v.hardware;
  return {
      std::string(kInfoChipset) + hw.chipsetName,
      std::string(kInfoVideoMemory) + numberText(hw.videoMemoryKb) + std::string(kInfoKb),
      std::string(kInfoCpu) + numberText(hw.cpuClass),
      std::string(kInfoScrollback) + numberText(v.engine.settings.scrollbackCapacity - 25) +
          std::string(kInfoLines),
      std::string(kInfoFarMemory) + numberText(farMemoryFree(v)) + std::string(kInfoBytes),
      std::string(kInfoStack) + numberText(stackFree(v)) + std::string(kInfoBytes),
      std::string(kInfoStringSegment) + numberText(stringSpaceFree(v)) + std::string(kInfoBytes),
  };
}

HelpView buildHelpView(const std::array<std::string, 7>& info) {
  HelpView view;
  for (auto& line : view.helpLines) line = fitted({});
  // The text is read up to its end marker, for at most a table's worth of
  // lines; the marker's own number is where the information starts.
  int n = 1;
  for (; n <= kHelpTableLines && n <= static_cast<int>(kHelpText.size()); ++n) {
    std::string_view line = kHelpText[static_cast<std::size_t>(n - 1)];
    if (line == kHelpEndMarker) break;
    view.helpLines[static_cast<std::size_t>(n)] = fitted(std::string(line));
  }
  for (int i = 0; i < 7 && n + i <= kHelpTableLines; ++i)
    view.helpLines[static_cast<std::size_t>(n + i)] = fitted(info[static_cast<std::size_t>(i)]);
  view.helpLast = n - 1;
  view.helpTop = 0;
  return view;
}

HelpAction helpKey(HelpView& view, const KeyCode& key) {
  return scrollKey(view.helpTop, view.helpLast, kHelpEndTop, key);
}

HelpAction scrollKey(int& top, int last, int endTop, const KeyCode& key) {
  namespace k = platform::key;
  if (key == k::Up)
    top = std::max(0, top - 1);
  else if (key == k::Down)
    top = std::min(last, top + 1);
  else if (key == k::PgUp)
    top = std::max(0, top - kHelpVisibleLines);
  else if (key == k::PgDn)
    top = std::min(last, top + kHelpVisibleLines);
  else if (key == k::Home)
    top = 0;
  else if (key == k::End)
    top = endTop;
  else if (key == k::Escape)
    return HelpAction::Close;
  else
    return HelpAction::Ignore;
  return HelpAction::Redraw;
}

std::string helpCounter(const HelpView& view) {
  return numberText(view.helpTop + 1) + " /" + numberText(view.helpLast + 1) + "    ";
}

std::vector<std::uint8_t> openLowerWindow(Viewer& v, std::string_view title) {
  platform::Machine& m = v.machine;
  Engine& e = v.engine;
  std::vector<std::uint8_t> saved;
  saveBlock(m, saved, kHelpFirstRow, 1, 25, 80, 0);
  // The lower half of the browser slides down and out.
  for (int s = 1; s <= 12; ++s) {
    scrollBlockDown(m, kHelpFirstRow, 1, 25, 80, 1);
    if (s + 15 <= 25) writeText(m, std::string(80, ' '), {s + 15, 1}, 3, 0);
    retraceDelay(m, 17);
  }
  loadScreenFont(m, e.settings, 3);
  setWindow(m, e.screen, -1, 1, 1, kScreenCols, kScreenRows);
  feedText(e, helpFrameText(title));
  writeText(m, "\xDB", {kScreenRows, kScreenCols}, 15, 0);
  setWindow(m, e.screen, -1, 1, 1, kPageCols, kPageRows);
  return saved;
}

void showWindowLines(platform::Machine& m, std::span<const std::string> lines, int top) {
  static const std::string kBlank = fitted({});
  for (int i = 0; i < kHelpVisibleLines; ++i) {
    auto line = static_cast<std::size_t>(top + i + 1);
    const std::string& text = line < lines.size() ? lines[line] : kBlank;
    writeText(m, text, {kHelpTextAt.row + i, kHelpTextAt.col}, kHelpTextAttr, 0);
  }
}

KeyCode waitForWindowKey(platform::Machine& m) {
  KeyCode key;
  while ((key = readKeyUntil(m, platform::kNoDeadline)).empty()) endIfNoInputCanCome(m);
  return key;
}

void closeLowerWindow(Viewer& v, const std::vector<std::uint8_t>& saved) {
  platform::Machine& m = v.machine;
  // The window slides up and away, the browser's half rises back.
  for (int i = 0; i < 13; ++i) {
    scrollBlockUp(m, kHelpFirstRow, 1, 25, 80, 1);
    retraceDelay(m, 17);
  }
  loadScreenFont(m, v.engine.settings, 1);
  for (int k = 0; k < 12; ++k) {
    scrollBlockUp(m, kHelpFirstRow, 1, 25, 80, 1);
    auto first = saved.begin() + k * kRowBytes;
    restoreBlock(m, std::vector<std::uint8_t>(first, first + kRowBytes), 25, 1, 25, 80, 0);
    retraceDelay(m, 10);
  }
}

void showHelp(Viewer& v) {
  platform::Machine& m = v.machine;
  const std::vector<std::uint8_t> saved = openLowerWindow(v, "Help");
  HelpView view = buildHelpView(infoLines(v));
  auto show = [&] {
    writeText(m, helpCounter(view), kHelpCounterAt, kHelpCounterAttr, 0);
    showWindowLines(m, view.helpLines, view.helpTop);
  };
  show();
  for (;;) {
    HelpAction action = helpKey(view, waitForWindowKey(m));
    if (action == HelpAction::Close) break;
    if (action == HelpAction::Redraw) show();
  }
  closeLowerWindow(v, saved);
}

}  // namespace vorlan
