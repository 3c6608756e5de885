// Every answer of one application, and the 23 fields of the category form.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace generator {

// In menu order.
enum class Category {
  AnsiArtist,
  VgaArtist,
  LiteraryStaff,
  Coder,
  Courier,
  AffiliationBoard,
  Musician
};
inline constexpr int kCategoryCount = 7;

inline constexpr int categoryIndex(Category c) { return static_cast<int>(c); }
inline constexpr Category categoryAt(int index) { return static_cast<Category>(index); }

// The four answers only that category's form asks for.
struct CategoryAnswers {
  std::string madeCount;
  std::string lengthEach;
  std::string yesNo;  // empty, "y" or "n"
  std::string freeText;
  bool visited = false;  // the form was opened: its section is saved
};

// All text, exactly as typed (an extended key stays NUL + scan code); empty
// until answered. Nothing is ever parsed.
struct Applicant {
  std::string handle;
  std::string email;
  std::string realName;
  std::string age;
  std::string gender;
  std::string voicePhone;
  std::string yearsInScene;
  std::string location;
  std::string computerType;
  std::string totalMeggage;
  std::string monitorSize;
  std::string peripherals;
  std::string modemType;
  std::string runsBoard;
  std::string boardName;
  std::string boardPhone;
  std::string megsOnline;
  std::string timeRunning;
  std::string newUserPassword;
  std::string boardPosition;
  std::array<CategoryAnswers, kCategoryCount> categories;
};

enum class FieldKind { Text, BoardKey, YesNo };

// One field of the form: where its answer is edited and drawn, how many
// editor cells it has, and where its marker goes.
struct FormField {
  int row;
  int column;
  int length;
  FieldKind kind;
  int markerRow;
  int markerColumn;
  std::string Applicant::*common;     // fields 1 to 19
  std::string CategoryAnswers::*own;  // fields 20 to 23
};

inline constexpr int kFieldCount = 23;

// Field n is formFields[n - 1].
extern const std::array<FormField, kFieldCount> formFields;

// The answer a field edits on the given category's form.
std::string& answerOf(Applicant& a, Category category, int field);

}  // namespace generator
