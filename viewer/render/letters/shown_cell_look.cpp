#include "viewer/render/letters/shown_cell_look.h"

#include <span>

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
      rows_(platform::textRows(m)),
      charHeight_(m.video.charHeight),
      dac_(m.video.dac) {
  platform::VideoState& v = m.video;
  const int height = art.fontHeight;
  const bool shownHeight = height >= 1 && height <= platform::kMaxCharHeight;
  const std::size_t glyphs = 256 * static_cast<std::size_t>(shownHeight ? height : 0);
  if (shownHeight && art.font.size() >= glyphs) {
    // The font at the height it was drawn for, which sets the rows.
    const std::span<const std::uint8_t> font(art.font.data(), art.font.size());
    platform::loadFontOfHeight(m, font.first(glyphs), height,
                               art.font512 && font.size() >= 2 * glyphs
                                   ? font.subspan(glyphs, glyphs)
                                   : std::span<const std::uint8_t>{});
  } else if (art.font512) {
    // No glyphs of its own: the viewer's letters stand in, in both blocks.
    auto second16 = v.font16;
    auto second8 = v.font8;
    platform::loadSecondFontBlock(m, second16, second8);
  }
  pieceRows_ = platform::textRows(m);
  pieceCharHeight_ = v.charHeight;
  if (art.font512) platform::selectCharacterMaps(m, 1, 0);
  loadArtPalette(m, art);
  if (art.ice) platform::setBlinking(m, false);
  platform::touchVideo(m);
}

ShownCellLook::~ShownCellLook() {
  m_.video.font16 = font16_;
  m_.video.font8 = font8_;
  platform::loadSecondFontBlock(m_, secondFont16_, secondFont8_);
  platform::selectCharacterMaps(m_, charMapA_, charMapB_);
  // A screen still at the rows the piece's font gave goes back to those it
  // had; one the view has put back already stays as the view left it.
  const bool pieceLayout = platform::textRows(m_) == pieceRows_ &&
                           m_.video.charHeight == pieceCharHeight_ &&
                           (pieceRows_ != rows_ || pieceCharHeight_ != charHeight_);
  if (platform::isTextMode(m_.video.mode) && pieceLayout)
    platform::setTextLayout(m_, rows_, charHeight_);
  m_.video.dac = dac_;
  platform::touchVideo(m_);
}

}  // namespace vorlan
