#include "platform/display/png_writer.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <png.h>

#include "platform/display/output_file.h"

namespace platform {

namespace {

struct PngLayout {
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_RGB;
  bool fast = false;  // zlib's quickest level and no search for a filter per row
  // The 16 colours of a palette picture; the text colours when null.
  const std::array<std::array<std::uint8_t, 3>, 16>* palette = nullptr;
};

// Writes the picture `layout` describes; `row(y)` gives the bytes of row y
// (the rows are asked for in order, each once). libpng reports a failure by
// jumping back to the setjmp below; it is only ever called from this frame,
// so the jump never passes over the C++ code that gives the rows.
std::string writeRows(const std::string& path, const PngLayout& layout,
                      const std::function<const std::uint8_t*(int)>& row) {
  // A picture cut short is no picture: it never takes the name.
  OutputFile out;
  std::string error;
  FILE* file = out.open(path, error);
  if (!file) return path + ": " + error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  auto fail = [&](const std::string& reason) {
    png_destroy_write_struct(&png, &info);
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
      const auto& rgb =
          (layout.palette ? *layout.palette : textPalette())[static_cast<std::size_t>(i)];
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
  error = out.finish();
  return error.empty() ? error : path + ": " + error;
}

// Two pixels a byte, the first in the high half; an odd width leaves the
// last byte's low half 0.
void packNibbles(const std::uint8_t* colours, std::size_t width, std::uint8_t* out) {
  std::size_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels at a time: byte k of `pairs` is pixel k in the high half
    // and pixel k + 1 in the low half; the even bytes are the ones wanted.
    for (; x + 8 <= width; x += 8, out += 4) {
      std::uint64_t eight;
      std::memcpy(&eight, colours + x, 8);
      std::uint64_t pairs = ((eight << 4) | (eight >> 8)) & 0x00FF00FF00FF00FFull;
      pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFFull;
      auto four = static_cast<std::uint32_t>(pairs | pairs >> 16);
      std::memcpy(out, &four, 4);
    }
  }
  for (; x + 1 < width; x += 2)
    *out++ = static_cast<std::uint8_t>(colours[x] << 4 | colours[x + 1]);
  if (x < width) *out = static_cast<std::uint8_t>(colours[x] << 4);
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

std::string writeTextPng(const std::string& path, const Frame& frame, int lines) {
  const int cellH = textCellHeight(frame);
  const auto palette = textColours(frame);
  const int drawnLines = frame.rows * cellH;
  if (!frame.exact.empty()) {
    // Colours beyond the sixteen: three bytes a pixel.
    const int width = frame.cols * textCellWidth(frame);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> rgb(rowBytes * static_cast<std::size_t>(cellH));
    int drawnRow = -1;
    const int height = lines > 0 ? lines : drawnLines;
    return writeRgbRowsPng(path, width, height, [&](int y) {
      const int from = drawnLineOf(y, drawnLines, height);
      if (from / cellH != drawnRow) {
        drawnRow = from / cellH;
        textRowRgb(frame, drawnRow, true, rgb.data());
      }
      return static_cast<const std::uint8_t*>(
          &rgb[static_cast<std::size_t>(from % cellH) * rowBytes]);
    });
  }
  PngLayout layout;
  layout.palette = &palette;
  layout.width = frame.cols * textCellWidth(frame);
  layout.height = lines > 0 ? lines : drawnLines;
  layout.bitDepth = 4;
  layout.colourType = PNG_COLOR_TYPE_PALETTE;
  layout.fast = true;
  const std::size_t width = static_cast<std::size_t>(layout.width);
  const std::size_t packedWidth = (width + 1) / 2;
  // One row of cells at a time: a byte a pixel, then two pixels a byte.
  std::vector<std::uint8_t> colours(width * static_cast<std::size_t>(cellH));
  std::vector<std::uint8_t> packed(packedWidth * static_cast<std::size_t>(cellH));
  int packedRow = -1;
  return writeRows(path, layout, [&](int y) {
    const int from = drawnLineOf(y, drawnLines, layout.height);
    if (from / cellH != packedRow) {
      packedRow = from / cellH;
      textRowColours(frame, packedRow, true, colours.data());
      for (int l = 0; l < cellH; ++l)
        packNibbles(&colours[static_cast<std::size_t>(l) * width], width,
                    &packed[static_cast<std::size_t>(l) * packedWidth]);
    }
    return &packed[static_cast<std::size_t>(from % cellH) * packedWidth];
  });
}

std::string writePaletteRowsPng(const std::string& path, int width, int height,
                                const std::array<std::array<std::uint8_t, 3>, 16>& palette,
                                const std::function<const std::uint8_t*(int)>& row) {
  PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitDepth = 4;
  layout.colourType = PNG_COLOR_TYPE_PALETTE;
  layout.fast = true;
  layout.palette = &palette;
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> packed((w + 1) / 2);
  return writeRows(path, layout, [&](int y) {
    packNibbles(row(y), w, packed.data());
    return packed.data();
  });
}

std::string writeRgbRowsPng(const std::string& path, int width, int height,
                            const std::function<const std::uint8_t*(int)>& row) {
  PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.fast = true;
  return writeRows(path, layout, row);
}

}  // namespace platform
