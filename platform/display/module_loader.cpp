#include "platform/display/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {
namespace {

std::vector<std::filesystem::path> modulePlaces() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (dir.empty()) return {};
  return {dir, (dir / VORLAN_MODULES_FROM_PROGRAM).lexically_normal()};
}

}  // namespace

std::string moduleSearchPath() {
  std::string text;
  for (const auto& place : modulePlaces()) {
    if (!text.empty()) text += ", ";
    text += place.string();
  }
  return text.empty() ? "nowhere (the program's own folder is unknown)" : text;
}

void* openModuleEntry(const std::string& fileName, const char* entry, std::string& error) {
  for (const auto& place : modulePlaces()) {
    std::filesystem::path file = place / fileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    // Every symbol now, so a module that does not fit fails here and not in
    // the middle of a run; its own symbols stay its own.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = dlerror();
      error = "cannot load " + file.string() + ": " + (why ? why : "unknown error");
      return nullptr;
    }
    void* found = dlsym(module, entry);
    if (!found) {
      error = file.string() + " is not a module of this program (no " + entry + ")";
      dlclose(module);
      return nullptr;
    }
    return found;
  }
  error = "the module " + fileName + " is not installed (looked in " + moduleSearchPath() + ")";
  return nullptr;
}

}  // namespace platform
