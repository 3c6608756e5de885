// The render tool's options for letters: --font NAME (or --font list),
// --dots 8|9, --aspect and --square, each over what the SAUCE record says.
#pragma once

#include <optional>
#include <string>

#include "viewer/render/letters/art_letters.h"
#include "viewer/render/pieces/art_file.h"

namespace vorlan_render {

struct LetterChoice {
  std::optional<std::string> font;
  int dots = 0;  // 0: as the record or the font says
  std::optional<vorlan::ArtAspect> aspect;
  bool list = false;  // --font list
};

extern const char* kLetterUsage;

// Reads argv[i] when it is one of these options (and its value, moving i
// on). Returns false when it is not one; `error` says what is wrong with
// one that is.
bool readLetterOption(int argc, char** argv, int& i, LetterChoice& choice, std::string& error);

// The letters a piece is drawn in: the record's, then the command line's;
// a piece that brings its own font keeps it, in the spacing and aspect
// they give.
vorlan::ArtLetters chosenLetters(const vorlan::ArtFileFacts& facts, const LetterChoice& choice);

// Every font name, one a line, with the font drawn for the ones we lack.
std::string fontList();

// The lines of the picture: stretched to 4:3 when the legacy aspect is in
// force, else as drawn (0).
int pictureLines(const vorlan::ArtLetters& letters, int drawnLines);

}  // namespace vorlan_render
