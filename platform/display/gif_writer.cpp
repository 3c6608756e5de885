#include "platform/display/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

std::string gifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "could not write the picture";
}

// giflib hands its bytes here, for the file the writer holds.
int writeBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* sink = static_cast<GifWriter::Sink*>(gif->UserData);
  const std::size_t put = std::fwrite(bytes, 1, static_cast<std::size_t>(count), sink->file);
  sink->written += put;
  return static_cast<int>(put);
}

}  // namespace

int gifTableSize(int colours) {
  int size = 2;
  while (size < colours) size *= 2;
  return size;
}

GifWriter::~GifWriter() { discard(); }

void GifWriter::discard() {
  if (gif_) {
    int error = 0;
    EGifCloseFile(gif_, &error);
    gif_ = nullptr;
  }
  file_ = nullptr;
  out_.reset();  // an unfinished file goes
}

std::string GifWriter::fail(const std::string& reason) {
  discard();
  return path_ + ": " + reason;
}

std::string GifWriter::open(const std::string& path, int width, int height, bool loops,
                            const std::vector<GifColour>& colours) {
  discard();
  path_ = path;
  width_ = width;
  height_ = height;
  if (width < 1 || height < 1 || width > 65535 || height > 65535)
    return path + ": a picture of " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels is beyond a GIF";
  if (colours.empty() || colours.size() > kMaxGifColours)
    return path + ": " + std::to_string(colours.size()) + " colours do not make a GIF's table";
  tableSize_ = gifTableSize(static_cast<int>(colours.size()));
  std::string reason;
  file_ = out_.emplace().open(path, reason);
  if (!file_) return fail(reason);
  int error = 0;
  sink_ = Sink{file_, 0};
  gif_ = EGifOpen(&sink_, writeBytes, &error);
  if (!gif_) return fail(gifError(error));
  EGifSetGifVersion(gif_, true);
  std::vector<GifColorType> table(static_cast<std::size_t>(tableSize_), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i)
    table[i] = GifColorType{colours[i][0], colours[i][1], colours[i][2]};
  ColorMapObject* map = GifMakeMapObject(tableSize_, table.data());
  if (!map) return fail("out of memory");
  const int put = EGifPutScreenDesc(gif_, width, height, 8, 0, map);
  GifFreeMapObject(map);
  if (put == GIF_ERROR) return fail(gifError(gif_->Error));
  if (loops) {
    // The application block browsers read for an animation's repeats: 0,
    // for ever.
    static const GifByteType kName[] = "NETSCAPE2.0";
    GifByteType repeats[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, repeats) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR)
      return fail(gifError(gif_->Error));
  }
  return "";
}

std::string GifWriter::putFrame(const GifRect& r, int delay, int transparent,
                                const std::function<const std::uint8_t*(int y)>& line) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor =
      transparent >= 0 && transparent < tableSize_ ? transparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t size = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif_, r.x, r.y, r.width, r.height, false, nullptr) == GIF_ERROR)
    return fail(gifError(gif_->Error));
  // giflib takes a line it may change: each goes through a copy.
  std::vector<GifPixelType> pixels(static_cast<std::size_t>(r.width));
  for (int y = r.y; y < r.y + r.height; ++y) {
    const std::uint8_t* from = line(y) + r.x;
    std::copy(from, from + r.width, pixels.begin());
    if (EGifPutLine(gif_, pixels.data(), r.width) == GIF_ERROR) return fail(gifError(gif_->Error));
  }
  lastPixel_ = pixels.back();
  return "";
}

std::string GifWriter::addFrame(const GifRect& r, int delay, int transparent,
                                const std::function<const std::uint8_t*(int y)>& line) {
  if (!gif_) return path_ + ": not open";
  if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1 || r.x + r.width > width_ ||
      r.y + r.height > height_)
    return fail("a frame outside the picture");
  delay = std::max(delay, 0);
  std::string problem = putFrame(r, std::min(delay, kMaxGifDelay), transparent, line);
  // A longer stay goes on in frames of one pixel that changes nothing: the
  // frame's last, transparent.
  const GifRect last{r.x + r.width - 1, r.y + r.height - 1, 1, 1};
  for (delay -= kMaxGifDelay; problem.empty() && delay > 0; delay -= kMaxGifDelay) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(last.x) + 1, lastPixel_);
    problem =
        putFrame(last, std::min(delay, kMaxGifDelay), lastPixel_, [&](int) { return row.data(); });
  }
  return problem;
}

std::string GifWriter::finish() {
  if (!gif_) return path_ + ": not open";
  // giflib writes the trailer and leaves the stream to its owner.
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  file_ = nullptr;
  if (closed == GIF_ERROR) return fail(gifError(error));
  if (std::string reason = out_->finish(); !reason.empty()) return fail(reason);
  return "";
}

}  // namespace platform
