#include "viewer/render/letters/shown_cell_look.h"

#include <cstring>

#include "platform/video_bios.h"

namespace vorlan {

using platform::Machine;

void loadArtPalette(Machine& m, const CellArt& art) {
  for (int i = 0; i < 16 && art.palette.size() >= 48; ++i)
    platform::setDacEntry(m, i, art.palette[i * 3], art.palette[i * 3 + 1], art.palette[i * 3 + 2]);
}

ShownCellLook::ShownCellLook(Machine& m, const CellArt& art)
    : m_(m),
      font16_(m.video.font16),
      font8_(m.video.font8),
      secondFont16_(m.video.secondFont16),
      secondFont8_(m.video.secondFont8),
      charMapA_(m.video.charMapA),
      charMapB_(m.video.charMapB),
      dac_(m.video.dac) {
  platform::VideoState& v = m.video;
  // The font of the height it was drawn for; at the other height the
  // viewer's own letters stand in, in both blocks.
  auto second16 = v.font16;
  auto second8 = v.font8;
  if (art.fontHeight == 16 && art.font.size() >= v.font16.size()) {
    std::memcpy(v.font16.data(), art.font.data(), v.font16.size());
    if (art.font.size() >= 2 * v.font16.size())
      std::memcpy(second16.data(), art.font.data() + v.font16.size(), second16.size());
  }
  if (art.fontHeight == 8 && art.font.size() >= v.font8.size()) {
    std::memcpy(v.font8.data(), art.font.data(), v.font8.size());
    if (art.font.size() >= 2 * v.font8.size())
      std::memcpy(second8.data(), art.font.data() + v.font8.size(), second8.size());
  }
  if (art.font512) {
    platform::loadSecondFontBlock(m, second16, second8);
    platform::selectCharacterMaps(m, 1, 0);
  }
  loadArtPalette(m, art);
  if (art.ice) platform::setBlinking(m, false);
  platform::touchVideo(m);
}

ShownCellLook::~ShownCellLook() {
  m_.video.font16 = font16_;
  m_.video.font8 = font8_;
  platform::loadSecondFontBlock(m_, secondFont16_, secondFont8_);
  platform::selectCharacterMaps(m_, charMapA_, charMapB_);
  m_.video.dac = dac_;
  platform::touchVideo(m_);
}

}  // namespace vorlan
