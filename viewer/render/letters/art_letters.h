// How a piece's letters are drawn: the font its SAUCE record names (a code
// page of the IBM PC in the VGA's or the EGA's letters, or an Amiga font),
// 8 or 9 dots a letter, and whether the picture is stretched to the 4:3
// glass of the monitor it was drawn on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font_sets.h"
#include "viewer/render/files/sauce.h"

namespace vorlan {

// The record's aspect flag: no preference, the legacy stretch of a 720x400
// or 640x400 screen to 4:3, or square pixels.
enum class ArtAspect { NotGiven, Legacy, Square };

struct ArtLetters {
  std::string named;     // the font the record (or the user) names; empty for none
  std::string drawn;     // the font drawn, by its SAUCE name
  bool nearest = false;  // we have no font of that name: `drawn` is the nearest
  // The piece brings its own glyphs (`height` lines each), drawn whatever a
  // record or the user names; `set` is then none.
  bool ownFont = false;
  const platform::FontSet* set = nullptr;  // its letters
  int height = 16;                         // lines of a letter: 16, 14 or 8
  // The lines of the screen the font was made for (400 for the VGA's
  // fonts, 350 for the EGA's): the legacy stretch fills 4:3 with them.
  int screenLines = 400;
  int dots = 9;            // 8 or 9 dots a letter
  bool dotsGiven = false;  // the record says how many
  ArtAspect aspect = ArtAspect::NotGiven;
  // The viewing font file: code page 437 at 16 lines, in whatever letters
  // the font file the viewer loads brings.
  bool standard() const;
};

// The font of that name with its natural spacing: 9 dots for the VGA's,
// 8 for the EGA's and the Amiga's. Names are matched without regard to
// case; an unknown name gets "IBM VGA", said to be the nearest.
ArtLetters lettersForFont(std::string_view name);
// Everything the record says: its font, spacing and aspect. Only character
// and binary text art carry them; without a record the letters are the
// VGA's, 9 dots, no aspect given. A piece that brings a font of its own
// (`ownFontLines` lines a glyph) is drawn in it, whatever font the record
// names: 8 dots, as its editor drew it, unless the record asks for 9; the
// aspect as it says.
ArtLetters artLetters(const std::optional<SauceRecord>& sauce, int ownFontLines = 0);

// Every font name a record can give that we draw, in the order to list them.
std::vector<std::string> knownFontNames();
// Whether `name` is one of them (in any case).
bool knownFontName(std::string_view name);

// The stretch of the legacy aspect: how many picture lines `lines` scan
// lines of the letters become on a 4:3 monitor.
int stretchedLines(const ArtLetters& letters, int lines);

// The font, spacing and aspect in force, one a line as the F9 window and
// `vorlan-render --info` show them. `window` says how a window shows a
// piece without an aspect flag (4:3, as every mode) rather than a picture
// (as drawn).
std::vector<std::string> letterInfoLines(const ArtLetters& letters, bool window);

}  // namespace vorlan
