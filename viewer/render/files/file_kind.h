// Every rule that judges a file by its name, read from the one table of
// kinds (platform/file_kinds.h, where the disk finds the packs it enters):
// the kind a browser row holds (by the last three characters of its name),
// the extensions the default mask lists, a picture and Avatar art (by their
// real extension), the form of art a name gives, and the colour code that
// starts every description.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_kinds.h"

namespace vorlan {

using platform::ArtForm;
using platform::FileKind;

// The kind of a name as the directory scan lists it (a directory ends in a
// backslash). Letters are compared in upper case.
FileKind fileKind(std::string_view name);

// Whether a file is a picture, shown by the GIF display rather than as text
// art: its name ends in ".GIF", in any case. Only the real extension counts,
// so X.GIF.ANS is ANSI art and a name without a dot (BIGGIF) is no picture.
bool isGifName(std::string_view name);

// True when the three characters are one of the extensions the default mask
// lists: AVT, ASC, ANS, LIT, VRL, TXT, GIF, and the other forms of art: BIN,
// .XB, ADF, IDF, TND, PCB.
bool isKnownExtension(std::string_view extension);
// Whether the default mask lists a file: by the last three characters of its
// name, so BIGGIF is listed too.
bool listedByDefaultMask(std::string_view name);

// The form of art a name says by its extension, in any case: BIN, XB, ADF,
// IDF, TND and PCB; Text for every other.
ArtForm artFormByName(std::string_view name);

// Avatar art by its name: the extension AVT in any case.
bool isAvatarName(std::string_view name);

// The viewer's own screen fonts, vrl-fnt1.bin to vrl-fnt3.bin in any case:
// support files beside the art, never listed as BinaryText by the default
// mask.
bool isScreenFontName(std::string_view name);

// The description a file gets when the description file says nothing about
// it: a colour code followed by the text, or empty.
std::string kindLabel(std::string_view name);

// The description of a file the disk takes for a pack (by its name or its
// first bytes): the label of its kind, or one for packs in general.
std::string packLabel(std::string_view name);

// The colour a description's first character stands for: "1".."9" are 1 to
// 9, "A".."F" 10 to 15, anything else (lower case included) 0.
int colourFromCode(std::string_view code);

}  // namespace vorlan
