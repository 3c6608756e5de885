// The one-line input field of the browser's prompts.
#pragma once

#include <string>

#include "platform/machine.h"
#include "viewer/console/console.h"

namespace vorlan {

// What the field holds while it is edited. pos counts the characters
// before the cursor.
struct FieldState {
  std::string text;
  int pos = 0;
  bool insertMode = false;
};

enum class FieldOutcome { Editing, Entered, Cancelled };

// One key applied to the field, at most `maxLength` characters long.
FieldOutcome fieldKey(FieldState& field, const KeyCode& key, int maxLength);

// Edits a text at `at`: the text in light cyan, the room left shown as
// shaded blocks, the cursor a low line (a taller one in insert mode).
// Enter gives the text, Escape blanks the field and gives an empty text.
std::string editField(platform::Machine& m, TextPos at, int maxLength, const std::string& initial);

}  // namespace vorlan
