#include "generator/category_form.h"

#include <algorithm>
#include <array>
#include <vector>

#include "generator/screen_image.h"
#include "platform/keys.h"

namespace generator {
namespace {

struct CategoryQuestions {
  std::string_view count;     // row 18, 16 characters
  std::string_view length;    // row 19, 19 characters
  std::string_view unit;      // after the row 19 brackets
  std::string_view yesNo;     // row 20, 24 characters
  std::string_view freeText;  // row 21, above the long field
};

constexpr std::array<CategoryQuestions, kCategoryCount> kQuestions = {{
    {"# of ANSi's made", "Longest ANSi by you", "lines", "Do you make ASCII? (Y/N)",
     "Can you think of stuff to draw?"},
    {"# of VGA's made ", "How long per Vga?  ", "hours", "Do you scan pic's? (Y/N)",
     "Can you think of stuff to draw?"},
    {"# of LiT's made ", "How long per LiT?  ", "hours", "Do you do colours? (Y/N)",
     "Can you think of stuff to write?"},
    {"# of prog's made", "How long per prog? ", "hours", "Do you do loaders? (Y/N)",
     "Can you think of stuff to program?"},
    {"Modem Speed     ", "# of LD BBS's      ", "hours", "Are you on I-Net?  (Y/N)",
     "How do you distribute the stuff?"},
    {"How many nodes? ", "How much HD space? ", "hours", "Running NetMail?   (Y/N)",
     "What can you offer V\xfa"
     "O\xfa"
     "R\xfa"
     "L\xfa"
     "A\xfa"
     "N?"},
    {"# Music's made? ", "How long per Music?", "hours", "Do you record Sams?(Y/N)",
     "What stuff can you make?"},
}};

constexpr std::string_view kDot = "\xfa";
constexpr int kMarkerGlyph = 16;  // a right-pointing triangle

namespace key = platform::key;

std::string dots(int count) { return std::string(static_cast<std::size_t>(count), '\xfa'); }

// An answer's field: `opening` in white, `count` dots in grey, and white
// left on for what closes it.
void printDots(Console& c, const char* opening, int count) {
  setColour(c, 15);
  print(c, opening);
  setColour(c, 7);
  print(c, dots(count));
  setColour(c, 15);
}

void drawCategoryQuestions(Console& c, const CategoryQuestions& q) {
  locate(c, 18, 44);
  setColour(c, 7);
  print(c, q.count);
  printDots(c, " [", 5);
  printLine(c, "]");

  locate(c, 19, 44);
  setColour(c, 7);
  print(c, q.length);
  printDots(c, " [", 4);
  print(c, "] ");
  setColour(c, 7);
  printLine(c, q.unit);

  locate(c, 20, 44);
  setColour(c, 7);
  print(c, q.yesNo);
  printDots(c, " [", 3);
  printLine(c, "]");

  locate(c, 21, 44);
  setColour(c, 7);
  printLine(c, q.freeText);

  locate(c, 22, 44);
  printDots(c, "[", 32);
  printLine(c, "]");
}

void drawMarker(Console& c, int field, int current) {
  const FormField& f = formFields[static_cast<std::size_t>(field - 1)];
  locate(c, f.markerRow, f.markerColumn);
  if (field == current) {
    setColour(c, 14);
    printLine(c, std::string(1, static_cast<char>(kMarkerGlyph)));
  } else {
    printLine(c, " ");
  }
}

// The markers and both yes/no answers; the answers show in whatever colour
// the markers left in force.
void drawMarkers(Console& c, const Applicant& a, Category category, int current) {
  const CategoryAnswers& own = a.categories[static_cast<std::size_t>(categoryIndex(category))];
  for (int field = 1; field <= 19; ++field) drawMarker(c, field, current);
  locate(c, 20, 70);
  printLine(c, yesNoShown(own.yesNo));
  for (int field = 20; field <= 23; ++field) drawMarker(c, field, current);
  locate(c, 6, 74);
  printLine(c, boardAnswerShown(a.runsBoard));
}

}  // namespace

std::string_view boardAnswerShown(const std::string& runsBoard) {
  return runsBoard == "y" || runsBoard == "Y" ? "Yep" : "No!";
}

std::string_view yesNoShown(const std::string& yesNo) { return yesNo == "y" ? "Yep" : "No!"; }

int fieldBelow(int field) { return field >= kFieldCount ? 1 : field + 1; }

int fieldAbove(int field) { return field <= 1 ? kFieldCount : field - 1; }

int fieldInOtherColumn(int field) {
  if (field <= 12) return std::min(field + 12, kFieldCount);
  if (field <= 22) return field - 12;
  return 12;
}

void runCategoryForm(Console& c, Applicant& applicant, Category category) {
  clearScreen(c);
  showScreenImage(*c.machine, formImage(), 0);
  drawCategoryQuestions(c, kQuestions[static_cast<std::size_t>(categoryIndex(category))]);
  locate(c, 3, 37);
  setColour(c, 4);
  print(c, "ESC-quit");
  int current = 1;
  // The image's handle field is dotted differently from the rest.
  locate(c, 6, 13);
  setColour(c, 7);
  printLine(c, dots(24));
  setColour(c, 8);
  for (int field = 1; field <= kFieldCount; ++field) {
    const FormField& f = formFields[static_cast<std::size_t>(field - 1)];
    if (f.kind != FieldKind::Text) continue;
    locate(c, f.row, f.column);
    printLine(c, answerOf(applicant, category, field));
  }
  locate(c, 20, 70);
  printLine(
      c, yesNoShown(applicant.categories[static_cast<std::size_t>(categoryIndex(category))].yesNo));

  for (;;) {
    std::string key = readKeyNoWait(c);
    if (key == key::Down) current = fieldBelow(current);
    if (key == key::Up) current = fieldAbove(current);
    if (key == "l" || key == key::Left || key == key::Right) current = fieldInOtherColumn(current);
    drawMarkers(c, applicant, category, current);
    if (key == key::Enter) {
      const FormField& f = formFields[static_cast<std::size_t>(current - 1)];
      std::string& answer = answerOf(applicant, category, current);
      if (f.kind == FieldKind::Text) {
        answer = editAnswer(c, answer, f.length, f.row, f.column, 15, 0);
      } else if (f.kind == FieldKind::BoardKey && category != Category::Musician) {
        // Six of the forms take the sysop answer as one key; the musician's
        // form flips it like its own yes/no question.
        locate(c, 6, 74);
        showCursor(c);
        answer = waitKeyChar(c);
        hideCursor(c);
        locate(c, 1, 1);
      } else {
        answer = answer == "y" ? "n" : "y";
      }
    }
    if (key == key::Escape) return;
  }
}

std::string editAnswer(Console& c, const std::string& text, int length, int row, int column,
                       int foreground, int background) {
  if (length < 1) return text;
  setCursorShape(c, 5, 1);
  const std::size_t cellCount = static_cast<std::size_t>(length);
  std::vector<std::string> cells(cellCount + 1);  // cells[1 .. length]
  for (std::size_t i = 1; i <= std::min(cellCount, text.size()); ++i)
    cells[i] = text.substr(i - 1, 1);
  int pos = std::min(static_cast<int>(text.size()) + 1, length);
  bool insertMode = true;

  for (;;) {
    locate(c, row, column);
    setColours(c, foreground, background);
    for (std::size_t i = 1; i <= cellCount; ++i) print(c, cells[i]);
    // The dot wipes the character a deletion has just freed; it can land on
    // the closing bracket of a telephone field, so both are drawn again.
    setColour(c, 7);
    printLine(c, kDot);
    setColour(c, 15);
    locate(c, 10, 37);
    printLine(c, "]");
    locate(c, 8, 71);
    printLine(c, "]");
    locate(c, row, column + pos - 1);
    showCursor(c);

    std::string key;
    while (key.empty()) key = readKeyNoWait(c);

    bool moved = true;
    if (key == key::Left) {
      pos = pos == 1 ? length : pos - 1;
    } else if (key == key::Right) {
      pos = pos == length ? 1 : pos + 1;
    } else if (key == key::Home) {
      pos = 1;
    } else if (key == key::End) {
      pos = length;
    } else if (key == key::Insert) {
      insertMode = !insertMode;
      if (insertMode) {
        setCursorShape(c, 1, 5);
      } else {
        setCursorShape(c, 3, 4);
      }
    } else if (key == key::Backspace || key == key::Delete) {
      if (key == key::Backspace) pos = std::max(pos - 1, 1);
      for (int i = pos; i < length; ++i)
        cells[static_cast<std::size_t>(i)] = cells[static_cast<std::size_t>(i) + 1];
      cells[cellCount].clear();
    } else if (key == key::Enter || key == key::Escape || key == key::Up || key == key::Down) {
      hideCursor(c);
      break;
    } else if (key.size() > 1) {
      // A key that is no character (F1, PgUp ...) has nothing to put in a
      // field: stored, its NUL and scan code would end up in the file.
    } else {
      moved = false;
    }
    hideCursor(c);
    if (moved) continue;

    if (key == key::Tab) key = " ";
    if (insertMode) {
      for (int i = length; i > pos; --i)
        cells[static_cast<std::size_t>(i)] = cells[static_cast<std::size_t>(i) - 1];
    }
    cells[static_cast<std::size_t>(pos)] = key;
    pos = std::min(pos + 1, length);
  }

  std::string result;
  for (std::size_t i = 1; i <= cellCount; ++i) result += cells[i];
  hideCursor(c);
  setCursorShape(c, 3, 4);
  return result;
}

}  // namespace generator
