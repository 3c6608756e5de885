// What a piece is drawn as, for the lines that tell of it (the F9 window,
// vorlan-render --info): the width and height of the picture its reader
// gives, or why it is not drawn at all. Only what is drawn is named: not a
// width a record or a header claims, nor a width for a piece its reader
// refuses.
#pragma once

#include <string>
#include <vector>

#include "platform/sequential_file.h"
#include "viewer/render/files/sauce.h"
#include "viewer/render/pieces/art_file.h"

namespace vorlan {

struct ArtShape {
  int columns = 0;      // the width it is drawn at; 0 when it is not drawn
  int rows = 0;         // its height, when known before it is drawn (not for text)
  std::string refused;  // why it is not drawn; empty when it is
};

// The shape of the piece in the open file `file`, whose facts were read from
// it; `columns`, when not 0, is a width asked for in place of the file's. A
// piece read into cells is read whole, as its view reads it, so that what
// its reader refuses is known; text art is drawn at its facts' width.
ArtShape artShape(platform::SequentialFile& file, const ArtFileFacts& facts, int columns = 0);

// The lines that say it: "Form:" with the form and the width ("XBin, 160
// columns"), or with the form and "refused:", the reason wrapped below.
std::vector<std::string> shapeInfoLines(const ArtFileFacts& facts, const ArtShape& shape);

// What the record's "Width x height:" line shows for the piece: the
// picture's own size for a piece read into cells, the record's size for
// text (its width no more than the width drawn), "not drawn" for a piece
// that is not.
std::string shapeSizeText(const SauceRecord& r, const ArtFileFacts& facts, const ArtShape& shape);

}  // namespace vorlan
