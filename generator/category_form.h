// The category form: the common questions of the form image, the four
// questions of one category, a marker over 23 fields, and the one-line field
// editor the text answers are typed with.
#pragma once

#include <string>

#include "generator/applicant.h"
#include "generator/console.h"

namespace generator {

// Shows the category's form and lets the user fill it in; returns on ESC.
// Answers are read from and stored into the applicant as they are edited.
void runCategoryForm(Console& c, Applicant& applicant, Category category);

// Edits a copy of `text` in `length` cells from (row, column) and returns it.
// Enter, ESC, Up and Down all end the edit and keep what was typed.
std::string editAnswer(Console& c, const std::string& text, int length, int row, int column,
                       int foreground, int background);

// Moves of the form's marker: Down and Up wrap around the 23 fields; the
// column switch pairs the left column's fields with the right column's.
int fieldBelow(int field);
int fieldAbove(int field);
int fieldInOtherColumn(int field);

// What a yes/no answer shows as on the form.
std::string_view boardAnswerShown(const std::string& runsBoard);
std::string_view yesNoShown(const std::string& yesNo);

}  // namespace generator
