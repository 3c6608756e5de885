#include "viewer/render/shown_letters.h"

#include "platform/video_bios.h"

namespace vorlan {

ShownLetters::ShownLetters(platform::Machine& m, const ArtLetters& letters)
    : m_(m), fontSet_(m.video.fontSet), dots_(m.video.dots), squarePixels_(m.video.squarePixels) {
  // Code page 437 stays as the viewing font file draws it, at any height:
  // the screen's rows decide the height of the letters.
  if (letters.set && letters.set != &platform::cp437FontSet()) {
    font16_ = m.video.font16;
    font8_ = m.video.font8;
    loaded_ = true;
    const platform::FontSet& set = *letters.set;
    platform::loadFontSetGlyphs(m, static_cast<int>(&set - platform::fontSets().data()),
                                {set.glyphs16, 4096}, {set.glyphs8, 2048});
  }
  platform::setCharacterDots(m, letters.dots);
  platform::setSquarePixels(m, letters.aspect == ArtAspect::Square);
}

ShownLetters::~ShownLetters() {
  if (loaded_) platform::loadFontSetGlyphs(m_, fontSet_, font16_, font8_);
  platform::setCharacterDots(m_, dots_);
  platform::setSquarePixels(m_, squarePixels_);
}

}  // namespace vorlan
