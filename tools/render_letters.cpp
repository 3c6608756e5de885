#include "tools/render_letters.h"

namespace vorlan_render {

const char* kLetterUsage =
    "  --font NAME    draw in the font of that SAUCE name (\"IBM VGA 850\",\n"
    "                 \"Amiga Topaz 2\" ...) in place of the record's; a piece\n"
    "                 that brings its own font keeps it; --font list lists them\n"
    "  --dots 8|9     letters 8 or 9 dots wide; the record, then the font\n"
    "                 decide otherwise (9 for the VGA's fonts)\n"
    "  --aspect       stretch the picture to 4:3 as the monitor did (720x400 to\n"
    "                 720x540), as a record can ask; --square never does\n";

bool readLetterOption(int argc, char** argv, int& i, LetterChoice& choice, std::string& error) {
  const std::string arg = argv[i];
  if (arg == "--font") {
    if (++i >= argc || !*argv[i]) {
      error = "--font needs a font name, or list";
      return true;
    }
    std::string name = argv[i];
    if (name == "list") {
      choice.list = true;
    } else if (!vorlan::knownFontName(name)) {
      error = "no font named " + name + " (--font list lists them)";
    } else {
      choice.font = name;
    }
  } else if (arg == "--dots") {
    std::string value = ++i < argc ? argv[i] : "";
    if (value == "8" || value == "9")
      choice.dots = value[0] - '0';
    else
      error = "--dots takes 8 or 9";
  } else if (arg == "--aspect") {
    choice.aspect = vorlan::ArtAspect::Legacy;
  } else if (arg == "--square") {
    choice.aspect = vorlan::ArtAspect::Square;
  } else {
    return false;
  }
  return true;
}

vorlan::ArtLetters chosenLetters(const vorlan::ArtFileFacts& facts, const LetterChoice& choice) {
  vorlan::ArtLetters letters = vorlan::fileLetters(facts);
  // A piece's own font is part of the piece: no name replaces it.
  if (choice.font && !letters.ownFont) {
    vorlan::ArtLetters named = vorlan::lettersForFont(*choice.font);
    // The record's spacing stays when it gives one; else the new font's.
    if (letters.dotsGiven) named.dots = letters.dots, named.dotsGiven = true;
    named.aspect = letters.aspect;
    letters = named;
  }
  if (choice.dots) letters.dots = choice.dots, letters.dotsGiven = true;
  if (choice.aspect) letters.aspect = *choice.aspect;
  return letters;
}

std::string fontList() {
  std::string out;
  for (const std::string& name : vorlan::knownFontNames()) {
    vorlan::ArtLetters l = vorlan::lettersForFont(name);
    out += name;
    if (l.nearest) out += "  (drawn in " + l.drawn + ", the nearest we have)";
    out += "\n";
  }
  return out;
}

int pictureLines(const vorlan::ArtLetters& letters, int drawnLines) {
  if (letters.aspect != vorlan::ArtAspect::Legacy) return 0;
  return vorlan::stretchedLines(letters, drawnLines);
}

}  // namespace vorlan_render
