// What a file's name says it holds, in one table: each kind of art with
// the form it is stored in, pictures, and the packs that the disk walks
// into as folders. The disk reads the packs from it; the viewer reads the
// rest (the kind and description of a browser row, the extensions the
// default mask lists, the form a name gives).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// Cells: art stored as a grid of cells (BinaryText, XBin, ArtWorx, iCE Draw,
// TundraDraw) or PCBoard text. Pack: an archive the disk enters as a folder.
enum class FileKind {
  Directory,
  Ansi,
  Gif,
  Avatar,
  Vrl,
  Text,
  Literary,
  Ascii,
  Cells,
  Pack,
  Other
};

// How a piece of art is stored. Text (ANSI, Avatar or plain) goes through
// the interpreter; every other form is read into cells.
enum class ArtForm : std::uint8_t { Text, BinaryText, XBin, ArtWorx, IceDraw, TundraDraw, PCBoard };

struct KindRow {
  std::string_view extension;  // upper case, at most three characters: ANS, XB, 7Z
  FileKind kind;
  ArtForm form;            // of art; Text for the rest
  std::string_view label;  // the browser's description: a colour code, then the text
  bool listedByDefault;    // the default mask lists it
};

// Every row, in the order the browser tests the labels.
std::span<const KindRow> kindRows();

// The row of an extension (what follows a name's last dot), in any case;
// null when no row has it.
const KindRow* kindOfExtension(std::string_view extension);

// The row whose extension ends a name, by the name's last three characters
// in any case: a dot and the extension for one of two letters (LOGO.XB).
// Null when none does, or for a name shorter than three.
const KindRow* kindOfLastThree(std::string_view name);

}  // namespace platform
