// The viewer's one record of user choices and per-file flags. The browser,
// the file viewing and the picture display all read and write it directly.
#pragma once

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

// How the view of one file ended: on to the next tagged file, or the whole
// sequence of tagged files stopped (Esc at the view's end).
enum class ViewEnd { Next, Stop };

}  // namespace vorlan
