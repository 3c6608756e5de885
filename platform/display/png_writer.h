// Writes pictures as PNG files.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/display/picture_deflate.h"
#include "platform/display/raster.h"

namespace platform {

// Returns an empty string, or the reason the file could not be written. The
// picture takes its name only once it is whole (output_file.h): a link at
// the name is replaced, not followed.
std::string writePng(const std::string& path, const RgbImage& image);

// A text frame as a 16-colour picture (4 bits a pixel, the text palette),
// pixel for pixel what `rasterize(frame)` draws. It is drawn one row of
// cells at a time, never held whole, and compressed by an encoder that
// knows the cells' grid (picture_deflate.h): pictures of long pieces of art
// are large and many, and both their size and their time count.
// `lines`, when given, is the picture's height: the frame's lines are
// stretched to it, each shown once or more, as a monitor stretched a text
// screen to its 4:3 glass. `effort` chooses between a smaller picture and
// a quicker one.
std::string writeTextPng(const std::string& path, const Frame& frame, int lines = 0,
                         PictureEffort effort = PictureEffort::quick);

// The line of a drawing `drawnLines` tall that line `line` of a picture
// `lines` tall shows, the drawing's lines stretched to the picture's.
inline int drawnLineOf(int line, int drawnLines, int lines) {
  return static_cast<int>(static_cast<long long>(line) * drawnLines / lines);
}

// Pictures given a row of pixels at a time (`row(y)`, asked for in order):
// one byte a pixel, a colour of `palette`, or three bytes a pixel, RGB; in
// cells `cellWidth` pixels wide, compressed as writeTextPng's.
std::string writePaletteRowsPng(const std::string& path, int width, int height,
                                const std::array<std::array<std::uint8_t, 3>, 16>& palette,
                                int cellWidth, const std::function<const std::uint8_t*(int)>& row,
                                PictureEffort effort = PictureEffort::quick);
std::string writeRgbRowsPng(const std::string& path, int width, int height, int cellWidth,
                            const std::function<const std::uint8_t*(int)>& row,
                            PictureEffort effort = PictureEffort::quick);

}  // namespace platform
