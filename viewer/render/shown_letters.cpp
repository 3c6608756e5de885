#include "viewer/render/shown_letters.h"

#include "platform/video_bios.h"

namespace vorlan {

ShownLetters::ShownLetters(platform::Machine& m, const ArtLetters& letters)
    : m_(m),
      font16_(m.video.font16),
      font8_(m.video.font8),
      fontSet_(m.video.fontSet),
      dots_(m.video.dots),
      squarePixels_(m.video.squarePixels) {
  // Code page 437 stays as the viewing font file draws it, at any height:
  // the screen's rows decide the height of the letters.
  if (letters.set && letters.set != &platform::cp437FontSet()) {
    const platform::FontSet& set = *letters.set;
    platform::loadFontSetGlyphs(m, static_cast<int>(&set - platform::fontSets().data()),
                                {set.glyphs16, 4096}, {set.glyphs8, 2048});
  }
  platform::setCharacterDots(m, letters.dots);
  platform::setSquarePixels(m, letters.aspect == ArtAspect::Square);
}

ShownLetters::~ShownLetters() {
  platform::loadFontSetGlyphs(m_, fontSet_, font16_, font8_);
  platform::setCharacterDots(m_, dots_);
  platform::setSquarePixels(m_, squarePixels_);
}

}  // namespace vorlan
