// GIF reading for the SVGA kit, over giflib's record-level decoder.
//
// The picture is decoded one line at a time straight into the frame buffer,
// so memory stays at one line whatever the file claims its size to be, and
// decoding stops once no row that can be seen is left to come.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/keyboard.h"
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

// Interlaced images come in four passes of rows: every 8th from 0, every 8th
// from 4, every 4th from 2, every 2nd from 1.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

// Where an image lands: its screen position and the part of the drawing
// window it can reach (64-bit: the file and the caller may both push it far
// away).
struct DrawArea {
  long long originX = 0, originY = 0;
  long long firstCol = 0, lastCol = -1;
  long long top = 0, bottom = -1;
  int height = 0;

  bool empty() const { return firstCol > lastCol || top > bottom; }
  // Whether rows row, row + step ... of the image still put one inside.
  bool rowsReachWindow(int row, int step) const {
    long long first = row;
    if (originY + first < top) first += (top - originY - first + step - 1) / step * step;
    return first < height && originY + first <= bottom;
  }
};

// Whether any row from `row` of `pass` on, in this pass or a later one, can
// still be seen: the data comes pass after pass, so once none can, the rest
// of the picture need not be decoded.
bool anyRowLeftToSee(const DrawArea& area, int passes, int pass, int row) {
  if (area.empty()) return false;
  if (passes == 1) return area.rowsReachWindow(row, 1);
  if (area.rowsReachWindow(row, kPassStep[pass])) return true;
  for (int later = pass + 1; later < passes; ++later)
    if (area.rowsReachWindow(kPassStart[later], kPassStep[later])) return true;
  return false;
}

// Decoding goes on only while it may still be worth the wait: between
// pieces of this many pixels it looks for a key (which ends the picture, as
// it would have after drawing) and lets the front end deliver signals; and a
// picture that needs more than the budget to reach its last visible row (a
// huge interlaced one: every row of the first passes must be decoded to get
// to the last) stops there. Pictures up to 1024x768 never look at all.
constexpr long long kPixelsBetweenLooks = 1LL << 20;
constexpr long long kDecodeBudgetPixels = 1LL << 26;

int finishDrawing(Machine& m, int status) {
  platform::touchVideo(m);
  return status;
}

int drawGif(Machine& m, SvgaKit& kit, int operation, int x, int y, GifInput& input) {
  OpenedGif opened;
  openToFirstImage(input, opened);
  if (opened.status != kGifOk) return opened.status;
  const GifImageDesc& image = opened.gif->Image;
  int width = image.Width, height = image.Height;
  if (width <= 0 || height <= 0) return kGifOk;

  DrawArea area;
  area.originX = static_cast<long long>(x) + image.Left;
  area.originY = static_cast<long long>(y) + image.Top;
  area.firstCol = std::max<long long>(std::max(kit.windowLeft, 0), area.originX);
  area.lastCol = std::min<long long>(std::min(kit.windowRight, m.video.gfxWidth - 1),
                                     area.originX + width - 1);
  area.top = std::max(kit.windowTop, 0);
  area.bottom = std::min(kit.windowBottom, m.video.gfxHeight - 1);
  area.height = height;
  int passes = image.Interlace ? 4 : 1;

  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  long long decoded = 0, sinceLook = 0;
  for (int pass = 0; pass < passes; ++pass) {
    int start = image.Interlace ? kPassStart[pass] : 0;
    int step = image.Interlace ? kPassStep[pass] : 1;
    for (int row = start; row < height; row += step) {
      if (!anyRowLeftToSee(area, passes, pass, row)) return finishDrawing(m, kGifOk);
      if (decoded >= kDecodeBudgetPixels) return finishDrawing(m, kGifUnfinished);
      if (sinceLook >= kPixelsBetweenLooks) {
        sinceLook = 0;
        platform::touchVideo(m);
        if (platform::keyAvailableBusy(m)) return finishDrawing(m, kGifOk);
      }
      if (DGifGetLine(opened.gif, line.data(), width) == GIF_ERROR)
        return finishDrawing(m, kGifBadFile);
      decoded += width;
      sinceLook += width;
      long long screenY = area.originY + row;
      if (screenY < area.top || screenY > area.bottom) continue;
      std::uint8_t* dst = m.video.frameBuffer.data() +
                          static_cast<std::size_t>(screenY) * m.video.gfxWidth + area.firstCol;
      putSpan(dst, line.data() + (area.firstCol - area.originX),
              static_cast<int>(area.lastCol - area.firstCol + 1), operation);
    }
  }
  return finishDrawing(m, kGifOk);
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
