// The F1 help window: a scrolling text with a position counter and, after
// it, seven lines about the machine and the viewer's memory. Its window
// over the browser's lower half serves the F9 file information too.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/console/console.h"
#include "viewer/shell/viewer_program.h"

namespace vorlan {

inline constexpr int kHelpTableLines = 100;
inline constexpr int kHelpVisibleLines = 8;
// End shows the memory lines at the top; a fixed place past the last line
// Up and Down reach, so the counter then reads 53 / 49.
inline constexpr int kHelpEndTop = 52;

struct HelpView {
  std::array<std::string, kHelpTableLines + 1> helpLines;  // 1..100, 78 characters each
  int helpTop = 0;                                         // lines above the visible eight
  int helpLast = 0;  // the largest helpTop the arrows and pages reach
};

// The seven lines about chipset, video memory, processor, scroll-back and
// free memory, as shown (not yet padded).
std::array<std::string, 7> infoLines(const Viewer& v);

// The help text and then the information lines, each padded or cut to 78
// characters; helpLast is the number of help text lines.
HelpView buildHelpView(const std::array<std::string, 7>& info);

enum class HelpAction { Redraw, Close, Ignore };
HelpAction helpKey(HelpView& view, const KeyCode& key);
// The same keys over any text: Up, Down, PgUp and PgDn within 0..last, Home
// to 0, End to endTop, Escape closes.
HelpAction scrollKey(int& top, int last, int endTop, const KeyCode& key);

// The counter text shown at row 15, column 30.
std::string helpCounter(const HelpView& view);

// The window over the browser's lower half: the half is saved and slides
// down and out, the help font comes in and the frame with `title` is drawn.
// Returns the saved half.
std::vector<std::uint8_t> openLowerWindow(Viewer& v, std::string_view title);
// Eight lines of `lines` (numbered from 1, index 0 unused) from top + 1 on
// the window's text rows; numbers past the end show blank.
void showWindowLines(platform::Machine& m, std::span<const std::string> lines, int top);
// Waits for a key, ending the run when no key can come.
KeyCode waitForWindowKey(platform::Machine& m);
// The window slides up and away and the saved half rises back.
void closeLowerWindow(Viewer& v, const std::vector<std::uint8_t>& saved);

}  // namespace vorlan
