// Scroll-back review: in the 25-line view with scroll-back on, the file is
// drawn a screenful at a time by the page form of the interpreter, every
// drawn row is kept in the scroll-back store, and the user moves through the
// art line by line, a screenful at a time (PgUp, PgDn) or back to the top
// (Home). More of the file is read only when the view moves past the last
// line read, so a long file opens at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sequential_file.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;
struct ArtFileFacts;

// The state of one review. A text file's lines are kept in the scroll-back
// store, whose 16-bit size bounds them; a piece read into cells is whole in
// memory, and its review goes down to its last row however many there are.
struct ReviewState {
  int topLine = 0;            // rows 1-24 show store lines topLine + 1 .. topLine + 24
  int lineCount = 0;          // top positions available so far
  bool atEnd = false;         // the end of the file has been read
  bool needMore = true;       // the next part of the file is drawn before the next key
  bool followMode = false;    // End was pressed: Down repeats by itself
  std::int16_t glintPos = 1;  // first character of the moving glint
  bool storeFull = false;     // the last Down met the end of the store, the file unread beyond
};

// Whether the scroll-back store holds at least one screenful.
bool scrollbackFits(const Engine& e);

// The status row of the review; where a Down has met the end of the
// scroll-back store before the end of the file, it says so, and where.
std::string reviewStatusText(std::string_view shownName, const ReviewState& review);

// Reviews the open file `file` (shownName is how the screen shows its name),
// its art as `facts` bound it; a file left closed shows why, from `facts`.
// Enter, space or a click go on to the next tagged file, Esc stops the
// sequence. The file is closed, the store lines used are blank again
// afterwards and the page cursor is (1, 1).
ViewEnd scrollbackReview(Engine& e, platform::SequentialFile& file, std::string_view shownName,
                         const ArtFileFacts& facts);

}  // namespace vorlan
