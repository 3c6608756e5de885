#include "generator/category_form.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "scripted_machine.h"
#include "support/test_machine.h"

namespace {

using generator::Applicant;
using generator::Category;
using generator_test::ScriptedMachine;
using vorlan_test::cellAttr;
using vorlan_test::cellChar;
using vorlan_test::screenRow;

std::string rowText(const platform::Machine& m, int row, int col, std::size_t length) {
  return screenRow(m, row).substr(static_cast<std::size_t>(col - 1), length);
}

// Runs the form until the script's keys end it (ESC, or the script's end).
void runForm(ScriptedMachine& s, Applicant& a, Category category) {
  try {
    generator::runCategoryForm(s.console, a, category);
  } catch (const platform::ProgramEnd&) {
  }
}

TEST(FormNavigation, DownAndUpWrapAroundTheFields) {
  EXPECT_EQ(generator::fieldBelow(23), 1);
  EXPECT_EQ(generator::fieldBelow(1), 2);
  EXPECT_EQ(generator::fieldAbove(1), 23);
  EXPECT_EQ(generator::fieldAbove(23), 22);
}

TEST(FormNavigation, ColumnSwitchPairsTheColumns) {
  struct Case {
    int from, to;
  } cases[] = {{1, 13}, {7, 19}, {8, 20}, {10, 22}, {11, 23}, {12, 23},
               {13, 1}, {19, 7}, {20, 8}, {22, 10}, {23, 12}};
  for (const Case& c : cases) EXPECT_EQ(generator::fieldInOtherColumn(c.from), c.to) << c.from;
}

TEST(CategoryForm, DrawsQuestionsStoredAnswersAndTheMarker) {
  Applicant a;
  a.handle = "Pellik";
  a.boardName = "Dark Tower";
  a.categories[6].freeText = "mods";
  ScriptedMachine s("key Esc\n");
  runForm(s, a, Category::Musician);
  EXPECT_EQ(rowText(s.m(), 3, 37, 8), "ESC-quit");
  EXPECT_EQ(cellAttr(s.m(), 3, 37), 4);
  EXPECT_EQ(rowText(s.m(), 18, 44, 24), "# Music's made?  [\xfa\xfa\xfa\xfa\xfa]");
  EXPECT_EQ(rowText(s.m(), 19, 44, 32), "How long per Music? [\xfa\xfa\xfa\xfa] hours");
  EXPECT_EQ(rowText(s.m(), 20, 44, 30), "Do you record Sams?(Y/N) [No!]");
  EXPECT_EQ(rowText(s.m(), 21, 44, 24), "What stuff can you make?");
  EXPECT_EQ(rowText(s.m(), 22, 44, 34), "[mods" + std::string(28, '\xfa') + "]");
  // Stored answers in dark grey over evened-out dots.
  EXPECT_EQ(rowText(s.m(), 6, 12, 26), "[Pellik" + std::string(18, '\xfa') + "]");
  EXPECT_EQ(cellAttr(s.m(), 6, 13), 8);
  EXPECT_EQ(cellAttr(s.m(), 6, 20), 7);
  EXPECT_EQ(rowText(s.m(), 7, 56, 10), "Dark Tower");
  // The marker on field 1 in yellow, no marker elsewhere.
  EXPECT_EQ(cellChar(s.m(), 6, 3), 16);
  EXPECT_EQ(cellAttr(s.m(), 6, 3), 14);
  EXPECT_EQ(cellChar(s.m(), 7, 3), ' ');
  EXPECT_EQ(cellChar(s.m(), 22, 43), ' ');
  EXPECT_EQ(rowText(s.m(), 6, 74, 3), "No!");
}

TEST(CategoryForm, MarkerFollowsTheKeys) {
  struct Case {
    const char* keys;
    int row, col;
  } cases[] = {{"key Up\n", 22, 43},
               {"key Down\nkey Down\n", 8, 3},
               {"key l\n", 6, 43},
               {"key Up\nkey Right\n", 22, 3},
               {"key Up\nkey Up\nkey Left\n", 20, 3}};
  for (const Case& c : cases) {
    Applicant a;
    ScriptedMachine s(std::string(c.keys) + "key Esc\n");
    runForm(s, a, Category::Coder);
    EXPECT_EQ(cellChar(s.m(), c.row, c.col), 16) << c.keys;
    EXPECT_EQ(cellChar(s.m(), 6, 3), c.row == 6 && c.col == 3 ? 16 : ' ') << c.keys;
  }
}

TEST(CategoryForm, YesNoOfTheCategoryTogglesOnEnter) {
  Applicant a;
  ScriptedMachine s("key Up\nkey Up\nkey Enter\nsnap x\nkey Esc\n");
  runForm(s, a, Category::AnsiArtist);
  EXPECT_EQ(a.categories[0].yesNo, "y");
  EXPECT_EQ(rowText(s.m(), 20, 70, 3), "Yep");

  ScriptedMachine again("key Up\nkey Up\nkey Enter\nkey Enter\nkey Esc\n");
  runForm(again, a, Category::AnsiArtist);
  EXPECT_EQ(a.categories[0].yesNo, "y");  // toggled twice
  EXPECT_EQ(rowText(again.m(), 20, 70, 3), "Yep");
  ScriptedMachine third("key Up\nkey Up\nkey Enter\nkey Esc\n");
  runForm(third, a, Category::AnsiArtist);
  EXPECT_EQ(a.categories[0].yesNo, "n");
  EXPECT_EQ(rowText(third.m(), 20, 70, 3), "No!");
  EXPECT_EQ(a.categories[1].yesNo, "");
}

TEST(CategoryForm, BoardQuestionTakesOneKeyOutsideTheMusicianForm) {
  struct Case {
    const char* key;
    std::string stored;
    const char* shown;
  } cases[] = {
      {"Y", "Y", "Yep"}, {"y", "y", "Yep"}, {"n", "n", "No!"}, {"F1", std::string(1, '\0'), "No!"}};
  for (const Case& c : cases) {
    Applicant a;
    ScriptedMachine s(std::string("key l\nkey Enter\nkey ") + c.key + "\nkey Esc\n");
    runForm(s, a, Category::Courier);
    EXPECT_EQ(a.runsBoard, c.stored) << c.key;
    EXPECT_EQ(rowText(s.m(), 6, 74, 3), c.shown) << c.key;
  }
}

TEST(CategoryForm, BoardQuestionTogglesOnTheMusicianForm) {
  Applicant a;
  a.runsBoard = "Y";
  ScriptedMachine s("key l\nkey Enter\nkey Esc\n");
  runForm(s, a, Category::Musician);
  EXPECT_EQ(a.runsBoard, "y");
  ScriptedMachine again("key l\nkey Enter\nkey Esc\n");
  runForm(again, a, Category::Musician);
  EXPECT_EQ(a.runsBoard, "n");
}

TEST(CategoryForm, EditedAnswersAreSharedOrOwnedByTheCategory) {
  Applicant a;
  ScriptedMachine s(
      "key Down\nkey Enter\ntype Bob\nkey Enter\nkey Up\nkey Up\nkey Enter\ntype nice\nkey "
      "Esc\nkey Esc\n");
  runForm(s, a, Category::Coder);
  EXPECT_EQ(a.realName, "Bob");
  EXPECT_EQ(a.categories[3].freeText, "nice");
  EXPECT_EQ(a.categories[2].freeText, "");
  // The key that ended the edit only ended it: the marker stayed put.
  EXPECT_EQ(cellChar(s.m(), 22, 43), 16);
}

// The editor on a field of its own: row 5, column 10.
std::string edit(const std::string& text, int length, const std::string& keys,
                 ScriptedMachine** out = nullptr) {
  static std::unique_ptr<ScriptedMachine> last;
  last = std::make_unique<ScriptedMachine>(keys + "key Enter\n");
  if (out) *out = last.get();
  return generator::editAnswer(last->console, text, length, 5, 10, 15, 0);
}

TEST(FieldEditor, CasesOfTheCellEditor) {
  struct Case {
    const char* name;
    std::string text;
    int length;
    std::string keys;
    std::string result;
  } cases[] = {
      {"typing appends in insert mode", "ab", 5, "type cd\n", "abcd"},
      {"full field starts on the last cell and typing replaces it", "abcde", 5, "type X\n",
       "abcdX"},
      {"full field in overwrite mode", "abcde", 5, "key Ins\ntype XY\n", "abcdY"},
      {"insert pushes the last cell out", "abcde", 5, "key Home\ntype X\n", "Xabcd"},
      {"overwrite replaces under the cursor", "abcde", 5, "key Home\nkey Ins\ntype XY\n", "XYcde"},
      {"backspace on the first cell deletes under the cursor", "abc", 5,
       "key Home\nkey Backspace\n", "bc"},
      {"backspace deletes to the left", "abc", 5, "key Backspace\n", "ab"},
      {"delete pulls the rest left", "abcd", 5, "key Home\nkey Right\nkey Del\n", "acd"},
      {"left from the first cell wraps to the last", "ab", 4, "key Home\nkey Left\ntype X\n",
       "abX"},
      {"right from the last cell wraps to the first", "ab", 4, "key End\nkey Right\ntype X\n",
       "Xab"},
      {"tab enters a blank", "ab", 5, "key Tab\ntype c\n", "ab c"},
      {"keys that are no characters change nothing", "ab", 5,
       "key F1\nkey F10\nkey PgUp\nkey PgDn\ntype c\n", "abc"},
      {"ESC keeps the text", "", 5, "type hi\nkey Esc\n", "hi"},
      {"Up keeps the text", "", 5, "type hi\nkey Up\n", "hi"},
      {"longer text is cut to the field", "abcdefgh", 5, "", "abcde"},
  };
  for (const Case& c : cases) EXPECT_EQ(edit(c.text, c.length, c.keys), c.result) << c.name;
}

TEST(FieldEditor, DrawsCellsPackedWithAWipingDotAndRestoresTheCursor) {
  ScriptedMachine* s = nullptr;
  // Typing past the text leaves empty cells between; they draw nothing.
  EXPECT_EQ(edit("ab", 6, "key End\ntype Z\nkey Home\nkey Del\n", &s), "bZ");
  EXPECT_EQ(rowText(s->m(), 5, 10, 4), "bZ\xfa\xfa");
  EXPECT_EQ(cellAttr(s->m(), 5, 10), 0x0F);
  EXPECT_EQ(cellAttr(s->m(), 5, 12), 0x07);
  EXPECT_EQ(rowText(s->m(), 10, 37, 1), "]");
  EXPECT_EQ(rowText(s->m(), 8, 71, 1), "]");
  EXPECT_TRUE(s->m().video.cursorHidden);
  EXPECT_EQ(s->m().video.cursorStart, 3);
  EXPECT_EQ(s->m().video.cursorEnd, 4);
}

TEST(FieldEditor, CursorShapeFollowsTheMode) {
  ScriptedMachine s("key Ins\nkey Ins\n");
  std::unique_ptr<platform::Machine>& m = s.machine;
  try {
    generator::editAnswer(s.console, "", 5, 5, 10, 15, 0);
  } catch (const platform::ProgramEnd&) {
  }
  // Insert, overwrite, insert again: the last shape is the insert one.
  EXPECT_EQ(m->video.cursorStart, 1);
  EXPECT_EQ(m->video.cursorEnd, 5);
}

TEST(CategoryForm, LongHandleShowsInFullAndEditingKeepsTwentyThree) {
  Applicant a;
  a.handle = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");  // 30 characters
  ScriptedMachine s("key Esc\n");
  runForm(s, a, Category::AnsiArtist);
  EXPECT_EQ(rowText(s.m(), 6, 13, 30), a.handle);
  ScriptedMachine e("key Enter\nkey Enter\nkey Esc\n");
  runForm(e, a, Category::AnsiArtist);
  EXPECT_EQ(a.handle, "ABCDEFGHIJKLMNOPQRSTUVW");
}

}  // namespace
