// The parts of a front end that need large libraries of the desktop (SDL2
// for the window, libchafa for pictures in a terminal) are shared modules,
// opened only when that front end or picture is wanted, so a headless or
// terminal run never loads them.
#pragma once

#include <string>

namespace platform {

// Where modules are looked for, in order: beside the running program, then
// in the module folder of an installed copy (or of the build tree), found
// from the program's own place (/proc/self/exe).
std::string moduleSearchPath();

// Opens module `fileName` from the first place of moduleSearchPath that
// holds it and finds `entry` in it. On failure returns nullptr, and `error`
// names the module, where it was looked for, and what went wrong.
// An opened module stays loaded until the program ends.
void* openModuleEntry(const std::string& fileName, const char* entry, std::string& error);

}  // namespace platform
