// The browser's animated prompt row and the sideways wipe of its list.
#pragma once

#include <string_view>

#include "platform/machine.h"

namespace vorlan {

// A white head runs from right to left along the prompt row trailing light
// cyan, cyan, light blue and blue, and leaves the text in blue.
void promptSweepIn(platform::Machine& m, std::string_view text);
// The same run leaving the text black on black behind it.
void promptSweepOut(platform::Machine& m, std::string_view text);
// Names slide out to the right, descriptions to the left.
void listWipe(platform::Machine& m);
// A message on the prompt row for a moment (about a second and a half),
// then the row is blank again.
void flashMessage(platform::Machine& m, std::string_view text);
// The same, for a note the user may wave away: a key ends it early, and is
// taken.
void flashNote(platform::Machine& m, std::string_view text);

}  // namespace vorlan
