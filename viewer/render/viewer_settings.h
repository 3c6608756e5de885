// The viewer's one record of user choices and per-file flags. The browser,
// the file viewing and the picture display all read and write it directly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlan {

// The three view modes: 25 lines (with scroll-back when it is on), 50 lines,
// and the 640x480 overview.
enum class ViewMode { Lines25, Lines50, Vga };

// The 20-character label the browser shows for a mode.
constexpr std::string_view viewModeLabel(ViewMode mode) {
  switch (mode) {
    case ViewMode::Lines50: return "43/50 Lines         ";
    case ViewMode::Vga: return "640x480x16 VGA      ";
    case ViewMode::Lines25: break;
  }
  return "25/30 Lines/Scrl-BK ";
}

struct ViewerSettings {
  std::string fileMask = "Default (ans-gif-avt)";
  ViewMode viewMode = ViewMode::Lines25;
  std::int16_t scrollbackCapacity = 1;
  std::int16_t scrollbackFrames = 0;  // 0: review off; else scrollbackCapacity
  std::int16_t delay = 1;             // 1 to 17
  std::int16_t delayStep = 1;         // +1 or -1
  std::int16_t gifResolution = 1;     // 1 to the resolution list's count
  std::string startDirectory;         // host path; fonts and descriptions are read here
  std::int16_t mousePresent = 0;      // button count, 0 = no mouse
  std::int16_t viewingActive = 0;
  // A modem's line speed in bits a second that paces the drawing at delay
  // level 1 (art_pace.h); 0: no pace. Set at the start.
  std::int32_t lineSpeed = 0;
};

// The slowest delay level.
inline constexpr int kMaxDelay = 17;

// The delay level 1-17 as a percentage, 0 to 100.
inline int delayPercent(int delay) { return (delay - 1) * 100 / 16; }
// "+" and "-" while a file is viewed: the delay one level up or down, 1-17.
inline void changeDelay(ViewerSettings& settings, int step) {
  settings.delay = static_cast<std::int16_t>(std::clamp(settings.delay + step, 1, kMaxDelay));
}

// A number as the viewer shows it: a blank before it unless it is negative.
inline std::string shownNumber(int n) { return (n < 0 ? "" : " ") + std::to_string(n); }

// How the view of one file ended: on to the next tagged file, or the whole
// sequence of tagged files stopped (Esc at the view's end).
enum class ViewEnd { Next, Stop };

}  // namespace vorlan
