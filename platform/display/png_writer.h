// Writes an RGB picture as a PNG file.
#pragma once

#include <string>

#include "platform/display/raster.h"

namespace platform {

// Returns an empty string, or the reason the file could not be written.
std::string writePng(const std::string& path, const RgbImage& image);

}  // namespace platform
