// What kind of PC a run plays: processor, video card, mouse, memory.
// A test or a scripted run changes these with `--machine KEY=VALUE`.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class MouseSetting { Present, Absent, BareIret };

struct MachineConfig {
  int cpuClass = 486;  // 86, 286, 386 or 486
  bool vgaBios = true;
  int chipset = 16;  // SVGA chipset code, 16 = VESA compatible
  int videoMemoryKb = 2048;
  MouseSetting mouse = MouseSetting::Present;
  int mouseButtons = 2;
  std::int64_t freeMemory = 400 * 1024;  // bytes free for dynamic tables
};

// Applies one KEY=VALUE setting. Returns an empty string on success, or a
// message saying what is wrong with it.
std::string applyMachineSetting(MachineConfig& config, const std::string& setting);

}  // namespace platform
