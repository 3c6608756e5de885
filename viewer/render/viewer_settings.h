// The viewer's one record of user choices and per-file flags. The browser,
// the file viewing and the picture display all read and write it directly.
#pragma once

#include <cstdint>
#include <string>

namespace vorlan {

// The three view modes, held as their 20-character labels.
inline constexpr const char* kViewMode25 = "25/30 Lines/Scrl-BK ";
inline constexpr const char* kViewMode50 = "43/50 Lines         ";
inline constexpr const char* kViewModeVga = "640x480x16 VGA      ";

struct ViewerSettings {
  std::string fileMask = "Default (ans-gif-avt)";
  std::string viewMode = kViewMode25;
  std::int16_t scrollbackCapacity = 1;
  std::int16_t scrollbackFrames = 0;   // 0: review off; else scrollbackCapacity
  std::int16_t delay = 1;              // 1 to 17
  std::int16_t delayStep = 1;          // +1 or -1
  std::int16_t gifResolution = 1;      // 1 to the resolution list's count
  std::string startDirectory;          // host path; fonts and descriptions are read here
  std::int16_t mousePresent = 0;       // button count, 0 = no mouse
  std::int16_t viewingActive = 0;
  std::int16_t scrollbackActive = 0;
  std::int16_t scrollbackFill = 0;
  std::int16_t stopSequence = 0;
};

}  // namespace vorlan
