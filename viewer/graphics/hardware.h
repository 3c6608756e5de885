// The start-up check of processor and VGA, and what the video card offers:
// the chipset name, its memory and the GIF resolutions the browser can pick.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "viewer/graphics/svga_kit.h"

namespace vorlan {

struct HardwareInfo {
  std::string chipsetName;
  std::int16_t videoMemoryKb = 0;
  std::int16_t cpuClass = 0;  // 86, 286, 386 or 486
};

// Five slots of 20 characters; slot k means GIF mode k whatever it says.
// A count of 1 means pictures cannot be shown.
struct ResolutionList {
  std::array<std::string, 5> slots;
  std::int16_t count = 0;
};

inline constexpr int kChipsetCount = 20;
// Name of chipset code 1..20; any other code gives the unknown name.
const char* chipsetTableName(int code);

std::int16_t detectCpuClass(const platform::Machine& m);
bool hasVgaBios(const platform::Machine& m);

// Sets cpuClass, or prints why the viewer cannot run here (at the cursor, on
// the text screen) and ends the program with status 1.
void checkStartupHardware(platform::Machine& m, HardwareInfo& info);

// Fills the chipset name, the video memory and the resolution list.
void detectVideoHardware(platform::Machine& m, SvgaKit& kit, HardwareInfo& info,
                         ResolutionList& list);

}  // namespace vorlan
