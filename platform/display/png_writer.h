// Writes pictures as PNG files.
#pragma once

#include <string>

#include "platform/display/raster.h"

namespace platform {

// Returns an empty string, or the reason the file could not be written. The
// picture takes its name only once it is whole (output_file.h): a link at
// the name is replaced, not followed.
std::string writePng(const std::string& path, const RgbImage& image);

// A text frame as a 16-colour picture (4 bits a pixel, the text palette),
// pixel for pixel what `rasterize(frame)` draws. It is drawn and packed one
// row of cells at a time, never held whole, and compressed for speed rather
// than size: pictures of long pieces of art are large and many.
std::string writeTextPng(const std::string& path, const Frame& frame);

}  // namespace platform
