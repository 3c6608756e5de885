#include "platform/display/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <png.h>
#include <sys/stat.h>

namespace platform {

namespace {

// A picture cut short is no picture: it goes, unless the name is a device
// or a link (--out /dev/stdout), which must stay.
void removeIfPlainFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

struct PngLayout {
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_RGB;
  bool fast = false;  // zlib's quickest level and no search for a filter per row
};

// Writes the picture `layout` describes; `row(y)` gives the bytes of row y
// (the rows are asked for in order, each once). libpng reports a failure by
// jumping back to the setjmp below; it is only ever called from this frame,
// so the jump never passes over the C++ code that gives the rows.
std::string writeRows(const std::string& path, const PngLayout& layout,
                      const std::function<const std::uint8_t*(int)>& row) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return path + ": " + std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  auto fail = [&](const std::string& reason) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    removeIfPlainFile(path);
    return path + ": " + reason;
  };
  if (!png || !info) return fail("out of memory");
  if (setjmp(png_jmpbuf(png))) return fail("could not write the picture");
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), layout.bitDepth, layout.colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
      const auto& rgb = textPalette()[static_cast<std::size_t>(i)];
      colours[i] = png_color{rgb[0], rgb[1], rgb[2]};
    }
    png_set_PLTE(png, info, colours, 16);
  }
  if (layout.fast) {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_write_info(png, info);
  for (int y = 0; y < layout.height; ++y) png_write_row(png, const_cast<png_bytep>(row(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) {
    std::string reason = std::strerror(errno);
    removeIfPlainFile(path);
    return path + ": " + reason;
  }
  return "";
}

}  // namespace

std::string writePng(const std::string& path, const RgbImage& image) {
  PngLayout layout;
  layout.width = image.width;
  layout.height = image.height;
  return writeRows(path, layout, [&](int y) {
    return &image.rgb[static_cast<std::size_t>(y) * image.width * 3];
  });
}

std::string writeTextPng(const std::string& path, const Frame& frame) {
  const int cellH = textCellHeight(frame);
  PngLayout layout;
  layout.width = frame.cols * textCellWidth(frame);
  layout.height = frame.rows * cellH;
  layout.bitDepth = 4;
  layout.colourType = PNG_COLOR_TYPE_PALETTE;
  layout.fast = true;
  const std::size_t width = static_cast<std::size_t>(layout.width);
  const std::size_t packedWidth = (width + 1) / 2;
  // One row of cells at a time: a byte a pixel, then two pixels a byte.
  std::vector<std::uint8_t> colours(width * static_cast<std::size_t>(cellH));
  std::vector<std::uint8_t> packed(packedWidth * static_cast<std::size_t>(cellH));
  return writeRows(path, layout, [&](int y) {
    int line = y % cellH;
    if (line == 0) {
      textRowColours(frame, y / cellH, true, colours.data());
      for (int l = 0; l < cellH; ++l) {
        const std::uint8_t* c = &colours[static_cast<std::size_t>(l) * width];
        std::uint8_t* out = &packed[static_cast<std::size_t>(l) * packedWidth];
        for (std::size_t x = 0; x + 1 < width; x += 2)
          *out++ = static_cast<std::uint8_t>(c[x] << 4 | c[x + 1]);
        if (width % 2) *out = static_cast<std::uint8_t>(c[width - 1] << 4);
      }
    }
    return &packed[static_cast<std::size_t>(line) * packedWidth];
  });
}

}  // namespace platform
