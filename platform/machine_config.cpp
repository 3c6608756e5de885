#include "platform/machine_config.h"

#include <charconv>

namespace platform {
namespace {

bool parseNumber(const std::string& text, std::int64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string applyMachineSetting(MachineConfig& config, const std::string& setting) {
  auto eq = setting.find('=');
  if (eq == std::string::npos) return "expected KEY=VALUE, got '" + setting + "'";
  std::string key = setting.substr(0, eq);
  std::string value = setting.substr(eq + 1);
  std::int64_t n = 0;
  if (key == "cpu") {
    if (value == "86" || value == "286" || value == "386" || value == "486") {
      config.cpuClass = std::stoi(value);
      return "";
    }
    return "cpu must be 86, 286, 386 or 486";
  }
  if (key == "vga") {
    if (value == "yes" || value == "no") {
      config.vgaBios = value == "yes";
      return "";
    }
    return "vga must be yes or no";
  }
  if (key == "chipset") {
    if (parseNumber(value, n) && n >= 0 && n <= 255) {
      config.chipset = static_cast<int>(n);
      return "";
    }
    return "chipset must be a number from 0 to 255";
  }
  if (key == "videomem") {
    if (parseNumber(value, n) && n >= 0 && n <= 32767) {
      config.videoMemoryKb = static_cast<int>(n);
      return "";
    }
    return "videomem must be a number of kB from 0 to 32767";
  }
  if (key == "mouse") {
    if (value == "yes")
      config.mouse = MouseSetting::Present;
    else if (value == "no")
      config.mouse = MouseSetting::Absent;
    else if (value == "iret")
      config.mouse = MouseSetting::BareIret;
    else
      return "mouse must be yes, no or iret";
    return "";
  }
  if (key == "freemem") {
    if (parseNumber(value, n) && n >= 0) {
      config.freeMemory = n;
      return "";
    }
    return "freemem must be a number of bytes";
  }
  return "unknown machine setting '" + key + "' (cpu, vga, chipset, videomem, mouse, freemem)";
}

}  // namespace platform
