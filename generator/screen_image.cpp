#include "generator/screen_image.h"

#include "platform/video_bios.h"

namespace generator {
namespace {

std::uint16_t headerWord(ScreenImage image, int index) {
  const std::uint8_t* header = image - kImageHeaderSize;
  return static_cast<std::uint16_t>(header[index * 2] | (header[index * 2 + 1] << 8));
}

// Waits out a retrace in progress and then any part of one, as the colour
// card is written between retraces.
void waitForDisplay(platform::Machine& m) {
  while (platform::readCrtStatus(m) & 0x01) {
  }
  while (platform::readCrtStatus(m) & 0x09) {
  }
}

}  // namespace

void showScreenImage(platform::Machine& m, ScreenImage image, std::uint32_t destination) {
  int mode = platform::getVideoMode(m);
  std::uint16_t segment = 0;
  bool colour = true;
  if (mode == 7) {
    segment = platform::kMonoSegment;
    colour = false;
  } else if (mode == 2 || mode == 3) {
    segment = platform::kColourSegment;
  } else {
    platform::dosPrint(m, "Unsupported Video Mode\r\n");
    return;
  }
  int width = headerWord(image, 0);
  int height = headerWord(image, 1);
  int length = headerWord(image, 2);
  if (length == 0) return;
  // Never read past the cells the header promises.
  int cells = length / 2;
  int index = 0;
  for (int r = 0; r < height; ++r) {
    std::uint32_t at = destination + static_cast<std::uint32_t>(r) * 160;
    for (int col = 0; col < width; ++col, ++index, at += 2) {
      if (index >= cells) break;
      if (colour) waitForDisplay(m);
      platform::pokeText(m, segment, at, image[index * 2]);
      platform::pokeText(m, segment, at + 1, image[index * 2 + 1]);
    }
  }
  platform::touchVideo(m);
}

}  // namespace generator
