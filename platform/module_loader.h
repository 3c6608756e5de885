// The parts of the programs that need large libraries (SDL2 for the window,
// libchafa for pictures in a terminal, libzip and libarchive for art packs)
// are shared modules, opened only when that part is wanted, so a run that
// never needs one never loads it.
//
// A module is trusted only as far as it is checked: its file must hold all
// it maps (a cut-short file would fault when first touched), it is tried in
// a child process before the program loads it (a module that cannot load, or
// ends the process as it loads, ends only the child), and it must carry the
// program's build identity (made at build time from the headers both share).
#pragma once

#include <filesystem>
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

// The same for one module file, wherever it is.
void* openModuleFile(const std::filesystem::path& file, const char* entry, std::string& error);

// The identity this program was built with; a module must carry the same.
const char* buildIdentity();

}  // namespace platform
