// The font sets built into the programs: the characters of each code page
// (code_pages.txt) drawn from the glyph sources, and the C++ source that
// holds them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/glyph_sources.h"

namespace fontbuild {

// What a code shows: `shows` (0 for nothing), or, when no font has it,
// `plain`, a letter that stands for it (0 for none).
struct CodeChar {
  char32_t shows = 0;
  char32_t plain = 0;
};

struct CodePage {
  std::string name;
  std::array<CodeChar, 256> codes{};
};

// Every page of the file, its codes 00h-7Fh from the shared 'low' block.
std::vector<CodePage> readCodePages(const std::string& path);
// ISO 8859-1 as the Amiga shows it: nothing at the control codes.
CodePage amigaPage();

// A set's glyphs at one height, drawn from its sources in order: the first
// is the set's own design, the rest stand in for letters it lacks.
struct DrawnSet {
  int height = 16;
  std::vector<std::uint8_t> glyphs;  // 256 x height
  int standIns = 0;
  int missing = 0;
};
DrawnSet drawSet(const CodePage& page, const std::vector<const GlyphSource*>& sources);
// Every line drawn twice: an 8-line set as a 16-line one.
DrawnSet doubledLines(const DrawnSet& set);
// The first `height` lines of every glyph.
DrawnSet topLines(const DrawnSet& set, int height);

struct BuiltSet {
  const CodePage* page = nullptr;
  DrawnSet lines16, lines14, lines8;
};
// font_sets.cpp: fontSets() over all of them.
std::string fontSetsSource(const std::vector<BuiltSet>& sets);

}  // namespace fontbuild
