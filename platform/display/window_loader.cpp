#include "platform/display/window/window_module.h"
#include "platform/module_loader.h"

namespace platform {

std::unique_ptr<FrontEnd> loadWindowFrontEnd(std::string& error) {
#ifdef VORLAN_WINDOW_MODULE
  std::string why;
  auto open = reinterpret_cast<OpenWindowEntry>(
      openModuleEntry(kWindowModuleFile, kWindowModuleEntry, why));
  if (!open) {
    error = "cannot open a window: " + why;
    return nullptr;
  }
  return std::unique_ptr<FrontEnd>(open(&error));
#else
  error = "this build has no window support (SDL2 was not found); use --display=terminal";
  return nullptr;
#endif
}

}  // namespace platform
