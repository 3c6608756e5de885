// GIF reading for the SVGA kit, over giflib's record-level decoder.
//
// The picture is decoded one line at a time straight into the frame buffer,
// so memory stays at one line whatever the file claims its size to be, and
// decoding stops at the last row that can be seen.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sequential_file.h"
#include "platform/video_bios.h"
#include "viewer/graphics/svga_kit.h"

namespace vorlan {
namespace {

using platform::Machine;

// Where giflib's bytes come from: an open file or a buffer. The first bytes
// are kept to tell "not a GIF at all" from "a GIF cut short".
struct GifInput {
  platform::SequentialFile* file = nullptr;
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
  std::uint8_t head[3] = {};
  std::size_t headLen = 0;

  int read(GifByteType* out, int len) {
    int n = 0;
    while (n < len) {
      int b;
      if (file) {
        b = file->readByte();
      } else {
        b = pos < bytes.size() ? bytes[pos++] : -1;
      }
      if (b < 0) break;
      if (headLen < 3) head[headLen++] = static_cast<std::uint8_t>(b);
      out[n++] = static_cast<GifByteType>(b);
    }
    return n;
  }

  bool startsLikeGif() const { return headLen == 3 && std::memcmp(head, "GIF", 3) == 0; }
};

int readInput(GifFileType* gif, GifByteType* out, int len) {
  return static_cast<GifInput*>(gif->UserData)->read(out, len);
}

// A GIF opened and read up to its first image descriptor.
struct OpenedGif {
  GifFileType* gif = nullptr;
  int status = kGifBadFile;

  OpenedGif() = default;
  OpenedGif(const OpenedGif&) = delete;
  OpenedGif& operator=(const OpenedGif&) = delete;
  ~OpenedGif() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

void openToFirstImage(GifInput& input, OpenedGif& opened) {
  int error = 0;
  opened.gif = DGifOpen(&input, readInput, &error);
  if (!opened.gif) {
    opened.status = input.startsLikeGif() ? kGifBadFile : kGifNotGif;
    return;
  }
  // Extension blocks (comments, graphic control, application data) before the
  // image are read past; the file ends without an image, that is no picture.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(opened.gif, &type) == GIF_ERROR) return;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(opened.gif) == GIF_ERROR) return;
      opened.status = kGifOk;
      return;
    }
    if (type != EXTENSION_RECORD_TYPE) return;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(opened.gif, &code, &block) == GIF_ERROR) return;
    while (block != nullptr)
      if (DGifGetExtensionNext(opened.gif, &block) == GIF_ERROR) return;
  }
}

int gifInfo(GifInput& input, int& width, int& height, int& colourCount, GifPalette& palette) {
  OpenedGif opened;
  openToFirstImage(input, opened);
  if (opened.status != kGifOk) return opened.status;
  const GifImageDesc& image = opened.gif->Image;
  width = image.Width;
  height = image.Height;
  palette.fill(0);
  const ColorMapObject* map = image.ColorMap ? image.ColorMap : opened.gif->SColorMap;
  if (map && map->Colors && map->ColorCount > 0) {
    colourCount = std::min(map->ColorCount, 256);
    for (int i = 0; i < colourCount; ++i) {
      palette[i * 3] = map->Colors[i].Red;
      palette[i * 3 + 1] = map->Colors[i].Green;
      palette[i * 3 + 2] = map->Colors[i].Blue;
    }
  } else {
    // A GIF may leave the colours to the viewer; a grey ramp shows its shapes.
    colourCount = 256;
    for (int i = 0; i < 256; ++i)
      palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = static_cast<std::uint8_t>(i);
  }
  return kGifOk;
}

void putSpan(std::uint8_t* dst, const GifPixelType* src, int count, int operation) {
  switch (operation) {
    case kDrawSet: std::memcpy(dst, src, static_cast<std::size_t>(count)); break;
    case kDrawXor:
      for (int i = 0; i < count; ++i) dst[i] ^= src[i];
      break;
    case kDrawOr:
      for (int i = 0; i < count; ++i) dst[i] |= src[i];
      break;
    default:
      for (int i = 0; i < count; ++i) dst[i] &= src[i];
      break;
  }
}

int drawGif(Machine& m, SvgaKit& kit, int operation, int x, int y, GifInput& input) {
  OpenedGif opened;
  openToFirstImage(input, opened);
  if (opened.status != kGifOk) return opened.status;
  const GifImageDesc& image = opened.gif->Image;
  int width = image.Width, height = image.Height;
  if (width <= 0 || height <= 0) return kGifOk;

  int left = std::max(kit.windowLeft, 0), top = std::max(kit.windowTop, 0);
  int right = std::min(kit.windowRight, m.video.gfxWidth - 1);
  int bottom = std::min(kit.windowBottom, m.video.gfxHeight - 1);
  bool visible = right >= left && bottom >= top;
  // Screen position of the image's first column and row (64-bit: the file
  // and the caller may both push it far away).
  long long originX = static_cast<long long>(x) + image.Left;
  long long originY = static_cast<long long>(y) + image.Top;
  long long firstCol = std::max<long long>(left, originX);
  long long lastCol = std::min<long long>(right, originX + width - 1);

  // Interlaced images come in four passes of rows: every 8th from 0, every
  // 8th from 4, every 4th from 2, every 2nd from 1.
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};
  int passes = image.Interlace ? 4 : 1;

  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int pass = 0; pass < passes; ++pass) {
    int start = image.Interlace ? kPassStart[pass] : 0;
    int step = image.Interlace ? kPassStep[pass] : 1;
    for (int row = start; row < height; row += step) {
      long long screenY = originY + row;
      // Below the window nothing more of this pass, and in the last pass
      // nothing at all, can be seen: the rest need not be decoded.
      if (screenY > bottom && pass == passes - 1) {
        platform::touchVideo(m);
        return kGifOk;
      }
      if (DGifGetLine(opened.gif, line.data(), width) == GIF_ERROR) {
        platform::touchVideo(m);
        return kGifBadFile;
      }
      if (!visible || screenY < top || screenY > bottom || firstCol > lastCol) continue;
      std::uint8_t* dst = m.video.frameBuffer.data() +
                          static_cast<std::size_t>(screenY) * m.video.gfxWidth + firstCol;
      putSpan(dst, line.data() + (firstCol - originX), static_cast<int>(lastCol - firstCol + 1),
              operation);
    }
  }
  platform::touchVideo(m);
  return kGifOk;
}

}  // namespace

int svgaGifInfo(platform::DiskState& disk, const std::string& fileName, int& width, int& height,
                int& colourCount, GifPalette& palette) {
  platform::SequentialFile file;
  std::string error;
  if (!file.open(disk, fileName, error)) return kGifCannotOpen;
  GifInput input;
  input.file = &file;
  return gifInfo(input, width, height, colourCount, palette);
}

int svgaGifInfoBytes(std::span<const std::uint8_t> bytes, int& width, int& height, int& colourCount,
                     GifPalette& palette) {
  GifInput input;
  input.bytes = bytes;
  return gifInfo(input, width, height, colourCount, palette);
}

int svgaDrawGif(Machine& m, SvgaKit& kit, int operation, int x, int y,
                const std::string& fileName) {
  if (operation == kDrawNothing) return kGifOk;
  platform::SequentialFile file;
  std::string error;
  if (!file.open(m.disk, fileName, error)) return kGifCannotOpen;
  GifInput input;
  input.file = &file;
  return drawGif(m, kit, operation, x, y, input);
}

int svgaDrawGifBytes(Machine& m, SvgaKit& kit, int operation, int x, int y,
                     std::span<const std::uint8_t> bytes) {
  if (operation == kDrawNothing) return kGifOk;
  GifInput input;
  input.bytes = bytes;
  return drawGif(m, kit, operation, x, y, input);
}

}  // namespace vorlan
