#include "platform/display/png_writer.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <libdeflate.h>

#include "platform/display/output_file.h"
#include "platform/display/picture_deflate.h"

namespace platform {

namespace {

// A PNG's chunks, written as they come: length, type, data, CRC.
class ChunkWriter {
 public:
  explicit ChunkWriter(std::FILE* file) : file_(file) {}
  void chunk(const char* type, const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    putBigEndian(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    std::uint8_t tail[4];
    // (A null buffer would start the CRC over: IEND has none.)
    std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (size) crc = libdeflate_crc32(crc, data, size);
    putBigEndian(tail, crc);
    put(head, 8);
    put(data, size);
    put(tail, 4);
  }
  void put(const std::uint8_t* bytes, std::size_t size) {
    if (ok_ && size && std::fwrite(bytes, 1, size, file_) != size) {
      ok_ = false;
      failure_ = errno;
    }
  }
  // Empty, or why a write failed.
  std::string problem() const { return ok_ ? std::string() : std::strerror(failure_); }

  static void putBigEndian(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }

 private:
  std::FILE* file_;
  bool ok_ = true;
  int failure_ = 0;
};

using Palette = std::array<std::array<std::uint8_t, 3>, 16>;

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

// Eight dots of a glyph line as eight half bytes, the first dot the
// highest: 0xF where a dot is set.
constexpr std::array<std::uint32_t, 256> kDotNibbles = [] {
  std::array<std::uint32_t, 256> t{};
  for (unsigned bits = 0; bits < 256; ++bits)
    for (unsigned dot = 0; dot < 8; ++dot)
      if (bits & (0x80u >> dot)) t[bits] |= 0xFu << (28 - 4 * dot);
  return t;
}();

// Stores `value`'s last `count` bytes, the highest first.
void putHighFirst(std::uint8_t* at, std::uint64_t value, int count) {
  for (int i = 0; i < count; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
}

// The same for all eight bytes, in one store where the machine allows.
void putHighFirst8(std::uint8_t* at, std::uint64_t value) {
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t swapped = __builtin_bswap64(value);
    std::memcpy(at, &swapped, 8);
    return;
  }
#endif
  putHighFirst(at, value, 8);
}

// A row of text cells as PNG's 4-bit lines (textCellHeight lines of
// `packedWidth` bytes), each cell's glyph line put in its half bytes at
// once, as textRowColours and packNibbles together would give them, for
// cells 8 or 9 dots wide; false for any other width.
bool packedTextRow(const Frame& f, int row, std::size_t packedWidth, std::uint8_t* out) {
  const int cellW = textCellWidth(f), cellH = textCellHeight(f);
  if (cellW != 8 && cellW != 9) return false;
  const bool mono = f.mode == 7;
  const auto cols = static_cast<std::size_t>(f.cols);
  struct Ink {
    const std::uint8_t* glyph;
    std::uint32_t bg, flip;
    std::uint8_t fg4, bg4;
    bool ninth;
  };
  std::vector<Ink> inks(cols + 1);
  for (std::size_t c = 0; c < cols; ++c) {
    const std::size_t i = (static_cast<std::size_t>(row) * cols + c) * 2;
    const std::uint8_t ch = f.cells[i], attr = f.cells[i + 1];
    const CellColours colours = cellColours(colourAttribute(f, attr), mono, f.blink);
    const auto fg = static_cast<std::uint32_t>(colours.fg),
               bg = static_cast<std::uint32_t>(colours.bg);
    inks[c] = Ink{cellGlyph(f, ch, attr, cellH), bg * 0x11111111u,
                  (fg ^ bg) * 0x11111111u,       static_cast<std::uint8_t>(fg),
                  static_cast<std::uint8_t>(bg), repeatsNinthDot(ch)};
  }
  for (int l = 0; l < cellH; ++l) {
    std::uint8_t* line = out + static_cast<std::size_t>(l) * packedWidth;
    // A cell's line: its eight dots, then the ninth (the eighth again for
    // the line drawing codes, else the background).
    auto dots = [&](const Ink& ink) {
      const std::uint8_t bits = ink.glyph[l];
      return ink.bg ^ (ink.flip & kDotNibbles[bits]);
    };
    auto nine = [&](const Ink& ink) {
      const std::uint8_t bits = ink.glyph[l];
      return static_cast<std::uint64_t>(dots(ink)) << 4 |
             (ink.ninth && (bits & 1) ? ink.fg4 : ink.bg4);
    };
    std::size_t c = 0;
    if (cellW == 8) {
      for (; c + 2 <= cols; c += 2)
        putHighFirst8(line + 4 * c,
                      static_cast<std::uint64_t>(dots(inks[c])) << 32 | dots(inks[c + 1]));
      if (c < cols) putHighFirst(line + 4 * c, dots(inks[c]), 4);
      continue;
    }
    // Two cells of nine dots are nine bytes.
    for (; c + 2 <= cols; c += 2) {
      const std::uint64_t first = nine(inks[c]), second = nine(inks[c + 1]);
      std::uint8_t* at = line + c / 2 * 9;
      putHighFirst8(at, first << 28 | second >> 8);
      at[8] = static_cast<std::uint8_t>(second);
    }
    if (c < cols) putHighFirst(line + c / 2 * 9, nine(inks[c]) << 4, 5);
  }
  return true;
}

// A picture of `width` x `height` pixels: a colour of `palette` a pixel,
// written two pixels a byte, or three bytes a pixel, RGB, when there is no
// palette. `row(y)` gives line y a byte a pixel (three for RGB), or two
// pixels a byte already when `packedRows`, asked for in order. Compressed by PictureDeflate with
// cells `cellWidth` pixels wide: in the palette's half bytes a cell of an odd width repeats whole
// only two cells on, and pictures of real pieces are smaller so than a byte
// a pixel makes them, as the window then reaches twice as many lines back.
std::string writePicture(const std::string& path, int width, int height, const Palette* palette,
                         int cellWidth, bool packedRows,
                         const std::function<const std::uint8_t*(int)>& row, PictureEffort effort) {
  // No larger than libpng, and the readers built on it, take by default.
  constexpr int kMostPixels = 1'000'000;
  if (width < 1 || height < 1 || width > kMostPixels || height > kMostPixels)
    return path + ": a picture of " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels cannot be written";
  // A picture cut short is no picture: it never takes the name.
  OutputFile out;
  std::string error;
  std::FILE* file = out.open(path, error);
  if (!file) return path + ": " + error;
  ChunkWriter png(file);
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.put(kSignature, 8);
  std::uint8_t header[13] = {};
  ChunkWriter::putBigEndian(header, static_cast<std::uint32_t>(width));
  ChunkWriter::putBigEndian(header + 4, static_cast<std::uint32_t>(height));
  header[8] = palette ? 4 : 8;  // bits a sample
  header[9] = palette ? 3 : 2;  // a colour of the palette, or RGB
  png.chunk("IHDR", header, sizeof header);
  if (palette) {
    std::uint8_t colours[16 * 3];
    for (std::size_t i = 0; i < 16; ++i)
      for (std::size_t c = 0; c < 3; ++c) colours[i * 3 + c] = (*palette)[i][c];
    png.chunk("PLTE", colours, sizeof colours);
  }
  // The image data in chunks as the stream is made: small pieces gathered
  // up to 32 KB, a block's bytes written as they come.
  std::vector<std::uint8_t> data;
  constexpr std::size_t kChunkBytes = 1 << 15;
  const auto w = static_cast<std::size_t>(width);
  const std::size_t lineBytes = palette ? (w + 1) / 2 : w * 3;
  const int cellBytes = palette ? (cellWidth % 2 ? cellWidth : cellWidth / 2) : cellWidth * 3;
  std::vector<std::uint8_t> packed(palette ? lineBytes : 0);
  PictureDeflate deflate(
      lineBytes, cellBytes,
      [&](const std::uint8_t* bytes, std::size_t count) {
        if (data.size() + count <= kChunkBytes) {
          data.insert(data.end(), bytes, bytes + count);
          return;
        }
        if (!data.empty()) png.chunk("IDAT", data.data(), data.size());
        data.clear();
        png.chunk("IDAT", bytes, count);
      },
      effort);
  for (int y = 0; y < height; ++y) {
    if (!palette || packedRows) {
      deflate.line(row(y));
      continue;
    }
    packNibbles(row(y), w, packed.data());
    deflate.line(packed.data());
  }
  deflate.finish();
  png.chunk("IDAT", data.data(), data.size());
  png.chunk("IEND", nullptr, 0);
  if (error = png.problem(); error.empty()) error = out.finish();
  return error.empty() ? error : path + ": " + error;
}

}  // namespace

std::string writePng(const std::string& path, const RgbImage& image) {
  return writePicture(
      path, image.width, image.height, nullptr, 1, false,
      [&](int y) {
        return &image.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3];
      },
      PictureEffort::quick);
}

std::string writeTextPng(const std::string& path, const Frame& frame, int lines,
                         PictureEffort effort) {
  const int cellH = textCellHeight(frame);
  const int drawnLines = frame.rows * cellH;
  if (!frame.exact.empty()) {
    // Colours beyond the sixteen: three bytes a pixel.
    const int width = frame.cols * textCellWidth(frame);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> rgb(rowBytes * static_cast<std::size_t>(cellH));
    int drawnRow = -1;
    const int height = lines > 0 ? lines : drawnLines;
    return writeRgbRowsPng(
        path, width, height, textCellWidth(frame),
        [&](int y) {
          const int from = drawnLineOf(y, drawnLines, height);
          if (from / cellH != drawnRow) {
            drawnRow = from / cellH;
            textRowRgb(frame, drawnRow, true, rgb.data());
          }
          return static_cast<const std::uint8_t*>(
              &rgb[static_cast<std::size_t>(from % cellH) * rowBytes]);
        },
        effort);
  }
  const int width = frame.cols * textCellWidth(frame);
  const int height = lines > 0 ? lines : drawnLines;
  const auto w = static_cast<std::size_t>(width);
  const std::size_t packedWidth = (w + 1) / 2;
  const Palette palette = textColours(frame);
  // One row of cells at a time, in half bytes as the picture holds them.
  std::vector<std::uint8_t> colours, packed(packedWidth * static_cast<std::size_t>(cellH));
  int paintedRow = -1;
  auto packedLine = [&](int y) {
    const int from = drawnLineOf(y, drawnLines, height);
    if (from / cellH != paintedRow) {
      paintedRow = from / cellH;
      if (!packedTextRow(frame, paintedRow, packedWidth, packed.data())) {
        colours.resize(w * static_cast<std::size_t>(cellH));
        textRowColours(frame, paintedRow, true, colours.data());
        for (int l = 0; l < cellH; ++l)
          packNibbles(&colours[static_cast<std::size_t>(l) * w], w,
                      &packed[static_cast<std::size_t>(l) * packedWidth]);
      }
    }
    return &packed[static_cast<std::size_t>(from % cellH) * packedWidth];
  };
  return writePicture(path, width, height, &palette, textCellWidth(frame), true, packedLine,
                      effort);
}

std::string writePaletteRowsPng(const std::string& path, int width, int height,
                                const Palette& palette, int cellWidth,
                                const std::function<const std::uint8_t*(int)>& row,
                                PictureEffort effort) {
  return writePicture(path, width, height, &palette, cellWidth, false, row, effort);
}

std::string writeRgbRowsPng(const std::string& path, int width, int height, int cellWidth,
                            const std::function<const std::uint8_t*(int)>& row,
                            PictureEffort effort) {
  return writePicture(path, width, height, nullptr, cellWidth, false, row, effort);
}

}  // namespace platform
