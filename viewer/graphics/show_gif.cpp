#include "viewer/graphics/show_gif.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace vorlan {
namespace {

// The tone of a picture that could not be drawn: 100 Hz for five timer ticks.
constexpr double kFailureToneHz = 100.0;
constexpr double kFailureToneTicks = 5.0;

void enterChoiceMode(platform::Machine& m, SvgaKit& kit, int choice) {
  switch (choice) {
    case 1: svgaSetMode320x200(m, kit); break;
    case 2: svgaSetMode640x400(m, kit); break;
    case 3: svgaSetMode640x480(m, kit); break;
    case 4: svgaSetMode800x600(m, kit); break;
    case 5: svgaSetMode1024x768(m, kit); break;
    default: break;
  }
}

int tableBytes(std::size_t size, int colourCount) {
  return static_cast<int>(
      std::min<std::size_t>(size, static_cast<std::size_t>(std::clamp(colourCount, 0, 256)) * 3));
}

}  // namespace

bool paletteIsEightBit(std::span<const std::uint8_t> palette, int colourCount) {
  int n = tableBytes(palette.size(), colourCount);
  for (int i = 0; i < n; ++i)
    if (palette[i] > 63) return true;
  return false;
}

void scalePalette(GifPalette& palette, int colourCount) {
  if (!paletteIsEightBit(palette, colourCount)) return;
  int n = tableBytes(palette.size(), colourCount);
  for (int i = 0; i < n; ++i) palette[i] = static_cast<std::uint8_t>(palette[i] / 4);
}

void showGif(platform::Machine& m, SvgaKit& kit, const std::string& fileName, int choice) {
  // Without a chipset there is no picture mode to show it in. A card with
  // less than 512 kB still shows it in the modes it offers.
  if (svgaDetectChipset(m, kit) == 0) return;
  svgaVideoMemoryKb(m, kit);

  int previousMode = svgaGetBiosMode(m);
  enterChoiceMode(m, kit, choice);

  int width = 0, height = 0, colourCount = 0;
  GifPalette palette{};
  if (svgaGifInfo(m.disk, fileName, width, height, colourCount, palette) == kGifOk) {
    scalePalette(palette, colourCount);
    svgaSetPalette(m, palette, 0, 255);
    if (svgaDrawGif(m, kit, kDrawSet, 0, 0, fileName) != kGifOk)
      platform::playTone(m, kFailureToneHz, kFailureToneTicks / platform::kTicksPerSecond);
  }

  platform::readKeyWait(m);
  svgaSetBiosMode(m, kit, previousMode);
}

}  // namespace vorlan
