#include "viewer/render/letters/shown_letters.h"

#include "platform/video_bios.h"

namespace vorlan {

ShownLetters::ShownLetters(platform::Machine& m, const ArtLetters& letters)
    : m_(m),
      fontSet_(m.video.fontSet),
      charHeight_(m.video.charHeight),
      dots_(m.video.dots),
      squarePixels_(m.video.squarePixels) {
  // Code page 437 at 16 lines stays as the viewing font file draws it; the
  // screen's rows decide between 16 (or the EGA's 14) lines and 8.
  const bool ega = letters.height == 14 && m.video.charHeight == 16;
  if (letters.set && (letters.set != &platform::cp437FontSet() || ega)) {
    font16_ = m.video.font16;
    font8_ = m.video.font8;
    loaded_ = true;
    const platform::FontSet& set = *letters.set;
    const int lines = ega ? 14 : 16;
    platform::loadFontSetGlyphs(m, static_cast<int>(&set - platform::fontSets().data()),
                                {platform::fontSetGlyphs(set, lines), 256u * lines},
                                {set.glyphs8, 2048}, lines);
  }
  platform::setCharacterDots(m, letters.dots);
  platform::setSquarePixels(m, letters.aspect == ArtAspect::Square);
}

ShownLetters::~ShownLetters() {
  if (loaded_) platform::loadFontSetGlyphs(m_, fontSet_, font16_, font8_, charHeight_);
  platform::setCharacterDots(m_, dots_);
  platform::setSquarePixels(m_, squarePixels_);
}

}  // namespace vorlan
