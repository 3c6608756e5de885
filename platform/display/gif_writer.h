// Writes an animated GIF a frame at a time: each frame a rectangle laid over
// the picture so far, with how long it stays, so that a long animation is
// never held whole. The colours are one table for the whole picture, of up
// to 256.
//
// The file is an OutputFile: written under a temporary name and renamed
// over the name once whole, so a failed write leaves nothing behind, not
// half a picture, and a link planted at the name is replaced, never
// followed; a device or a pipe (--gif /dev/stdout) is written in place.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/output_file.h"

struct GifFileType;

namespace platform {

struct GifRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The longest a frame can stay, in hundredths of a second; the writer
// splits longer stays.
inline constexpr int kMaxGifDelay = 65535;

// The most colours a GIF's table holds.
inline constexpr int kMaxGifColours = 256;
using GifColour = std::array<std::uint8_t, 3>;

// The entries of the table that holds `colours` colours: a power of two, at
// least 2.
int gifTableSize(int colours);

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  // An unfinished file is removed.
  ~GifWriter();

  // Starts a picture of width x height pixels in `colours` (1 to 256; the
  // table is filled up to its size with black). `loops`: an animation that
  // starts over for ever. Returns an empty string, or the reason the file
  // cannot be written.
  std::string open(const std::string& path, int width, int height, bool loops,
                   const std::vector<GifColour>& colours);
  // A frame: the rectangle `r` of the picture, whose line y (0 at the top
  // of the picture, asked for in order) `line` gives as one colour a pixel
  // from the left edge of the picture; it stays `delay` hundredths of a
  // second. Pixels of colour `transparent` (when an entry of the table)
  // leave the picture below them as it was.
  std::string addFrame(const GifRect& r, int delay, int transparent,
                       const std::function<const std::uint8_t*(int y)>& line);
  // Writes the end and puts the file in its place.
  std::string finish();
  // The bytes of the picture written so far.
  std::uint64_t bytesWritten() const { return sink_.written; }

  // Where giflib hands its bytes: the stream, and how many it took.
  struct Sink {
    std::FILE* file = nullptr;
    std::uint64_t written = 0;
  };

 private:
  // Everything open closed and the temporary file removed.
  void discard();
  std::string fail(const std::string& reason);
  std::string putFrame(const GifRect& r, int delay, int transparent,
                       const std::function<const std::uint8_t*(int y)>& line);

  GifFileType* gif_ = nullptr;
  std::string path_;               // the name asked for
  std::optional<OutputFile> out_;  // a temporary file, renamed over the name when whole
  std::FILE* file_ = nullptr;      // its stream, which giflib writes
  Sink sink_;
  int width_ = 0, height_ = 0;
  int tableSize_ = 16;
  std::uint8_t lastPixel_ = 0;  // the last pixel written, for a stay split in two
};

}  // namespace platform
