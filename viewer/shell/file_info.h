// The F9 window: what a file's SAUCE record says of it (title, author,
// group, date, size, type, dimensions, iCE colours, letter spacing, font and
// comments), the form it is read as and its width, and the letters it is
// drawn in (font, spacing and aspect), in the help window's place and
// manner.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/render/files/sauce.h"
#include "viewer/shell/viewer_program.h"

namespace vorlan {

// The window's lines, numbered from 1 (index 0 unused), each 78 characters:
// the record's fields and comments (its width and height as `size` says,
// when given: the size the piece is drawn at), or a line saying there is no
// record, with the lines that say the form and width of a piece not drawn as
// plain text (`form`, as shapeInfoLines gives them; none for text at the
// screen's width) and the letters in force (a piece's own font of
// `ownFontLines` lines a glyph, when it brings one); for a file that could
// not be read, why (host text) in their place.
std::vector<std::string> fileInfoLines(const std::optional<SauceRecord>& sauce,
                                       std::string_view unreadable = {},
                                       const std::vector<std::string>& form = {},
                                       int ownFontLines = 0, std::string_view size = {});

// What stands where the help shows its counter: the file's name (CP437), and
// when the text has more lines than the window shows, the help's counter
// after it (the top line shown / the lines), so that none goes unseen.
std::string fileInfoHeading(std::string_view shownName, int top, int textLines);

// Opens the window for the file `hostName` of the current directory and
// returns when the user presses Escape.
void showFileInfo(Viewer& v, const std::string& hostName);

}  // namespace vorlan
