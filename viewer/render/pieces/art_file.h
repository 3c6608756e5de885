// What the viewer knows of an art file before it reads it: its SAUCE record,
// where the art itself ends, whether its ^V and ^Y bytes are Avatar codes,
// and whether it was drawn for bright backgrounds (iCE colours).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/sequential_file.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/files/sauce.h"
#include "viewer/render/letters/shown_letters.h"

namespace vorlan {

struct Engine;
struct ArtLineReader;

struct ArtFileFacts {
  std::optional<SauceRecord> sauce;
  // The art is the file's first artBytes bytes; the SAUCE block after them
  // is never drawn.
  std::size_t artBytes = SIZE_MAX;
  bool avatar = false;  // ^V and ^Y are Avatar codes
  bool ice = false;     // attribute bit 7 selects a bright background
  ArtForm form = ArtForm::Text;
  int columns = kScreenCols;  // the width the art is drawn at
  // The lines a glyph of the font the piece brings; 0 when it brings none.
  int ownFontLines = 0;
  // A GIF picture, by the signature at its start, whatever its name: no
  // road of text art draws it.
  bool picture = false;
  // Why the file cannot be read (host text); empty when it can.
  std::string unreadable;
};

// The facts from a file's name and its last bytes (tail) of a file of
// fileSize bytes: Avatar by the name or by the record. The form is known by
// the file's first bytes (`head`; taken from the tail when it holds the whole
// file), its record and its name.
ArtFileFacts artFactsOf(std::string_view name, std::string_view tail, std::uint64_t fileSize,
                        std::string_view head = {});
// The same for a file on the disk; a file without an end to read (a device)
// has no record. A file that cannot be opened at all says why.
ArtFileFacts readArtFacts(platform::DiskState& disk, const std::string& path);
// Opens a file to be shown, and reads its facts from it before the first
// byte of its art is taken: the one opening then feeds whichever road the
// view takes. A file that cannot be opened says why in `unreadable` and
// leaves `file` closed.
ArtFileFacts openArtFile(platform::DiskState& disk, const std::string& path,
                         platform::SequentialFile& file);

// The reader keeps to the art and stops at the file's Avatar codes.
void keepToArt(ArtLineReader& reader, const ArtFileFacts& facts);

// The letters a file is drawn in: its own font when it brings one, else
// the one its record names; spacing and aspect as the record says.
ArtLetters fileLetters(const ArtFileFacts& facts);

// While a file is shown: its Avatar codes on or off, blinking and its
// letters as its record asks; afterwards the state the programs' own
// screens are drawn in (Avatar codes on, blinking on, their own letters).
class ShownArtFile {
 public:
  ShownArtFile(Engine& e, const ArtFileFacts& facts);
  ~ShownArtFile();
  ShownArtFile(const ShownArtFile&) = delete;
  ShownArtFile& operator=(const ShownArtFile&) = delete;

 private:
  Engine& e_;
  ShownLetters letters_;
};

}  // namespace vorlan
