#include "platform/font_sets.h"

namespace platform {

const FontSet* findFontSet(std::string_view name) {
  for (const FontSet& set : fontSets())
    if (set.name == name) return &set;
  return nullptr;
}

const FontSet& cp437FontSet() { return fontSets().front(); }

char32_t shownCharacter(int fontSet, std::uint8_t code) {
  auto sets = fontSets();
  const FontSet& set =
      fontSet >= 0 && static_cast<std::size_t>(fontSet) < sets.size() ? sets[fontSet] : sets[0];
  char32_t c = (*set.shows)[code];
  return c ? c : U' ';
}

const std::uint8_t* fontSetGlyphs(const FontSet& set, int height) {
  return height == 8 ? set.glyphs8 : height == 14 ? set.glyphs14 : set.glyphs16;
}

}  // namespace platform
