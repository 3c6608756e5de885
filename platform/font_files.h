// Font files: 4096 bytes of 8x16 glyphs in the VGA character generator layout.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/disk.h"

namespace platform {

// Reads a font file, looking first in `startDirectory` (an art pack may bring
// its own fonts, in a folder or inside the pack), then beside the running
// program (a build), then in the data folder of an installed copy
// (installedDataDirectory). Nothing when none has a file of at least 4096
// bytes; callers then keep the font they have. The files are only read,
// never created or changed.
std::optional<std::array<std::uint8_t, 4096>> readFontFile(DiskState& disk,
                                                           const std::string& startDirectory,
                                                           const std::string& name);

// The folder of the running program.
std::string programDirectory();
// Where `cmake --install` puts the fonts, found from the program's folder
// (<prefix>/bin/../share/vorlan); empty when the program's folder is unknown.
std::string installedDataDirectory();

}  // namespace platform
