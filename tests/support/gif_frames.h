// Reads an animated GIF back with giflib, for tests: each frame's rectangle
// and delay, and the picture as it stands after the last two frames.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlan_test {

struct GifFrame {
  int x = 0, y = 0, width = 0, height = 0;
  int delay = 0;  // hundredths of a second
};

struct GifFrames {
  bool read = false;
  int width = 0, height = 0;
  bool loops = false;  // the application block that repeats it for ever
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<GifFrame> frames;
  // The whole picture, a colour a pixel, after the last frame and after the
  // one before it.
  std::vector<std::uint8_t> last, beforeLast;

  int totalDelay() const {
    int sum = 0;
    for (const GifFrame& f : frames) sum += f.delay;
    return sum;
  }
  // RGB of a picture, as a PNG reader gives it.
  std::vector<std::uint8_t> rgb(const std::vector<std::uint8_t>& picture) const {
    std::vector<std::uint8_t> out;
    out.reserve(picture.size() * 3);
    for (std::uint8_t c : picture) out.insert(out.end(), palette[c].begin(), palette[c].end());
    return out;
  }
};

inline GifFrames readGif(const std::string& path) {
  GifFrames out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return out;
  if (DGifSlurp(gif) != GIF_OK || !gif->SColorMap) {
    DGifCloseFile(gif, &error);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType& c = gif->SColorMap->Colors[i];
    out.palette.push_back({c.Red, c.Green, c.Blue});
  }
  // giflib keeps the blocks before an image with the image.
  auto looksForLoop = [&](const ExtensionBlock* blocks, int count) {
    for (int e = 0; e < count; ++e)
      if (blocks[e].Function == APPLICATION_EXT_FUNC_CODE && blocks[e].ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(blocks[e].Bytes), 11) == "NETSCAPE2.0")
        out.loops = true;
  };
  looksForLoop(gif->ExtensionBlocks, gif->ExtensionBlockCount);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    looksForLoop(image.ExtensionBlocks, image.ExtensionBlockCount);
    GifFrame f;
    f.x = image.ImageDesc.Left;
    f.y = image.ImageDesc.Top;
    f.width = image.ImageDesc.Width;
    f.height = image.ImageDesc.Height;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) f.delay = control.DelayTime;
    // A transparent pixel leaves the one below it.
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const std::uint8_t c = image.RasterBits[static_cast<std::size_t>(y) * f.width + x];
        if (c != control.TransparentColor)
          picture[static_cast<std::size_t>(f.y + y) * out.width + f.x + x] = c;
      }
    out.beforeLast.swap(out.last);
    out.last = picture;
    out.frames.push_back(f);
  }
  DGifCloseFile(gif, &error);
  out.read = true;
  return out;
}

}  // namespace vorlan_test
