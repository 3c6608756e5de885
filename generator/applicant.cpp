#include "generator/applicant.h"

namespace generator {

const std::array<FormField, kFieldCount> formFields = {{
    {6, 13, 23, FieldKind::Text, 6, 3, &Applicant::handle, nullptr},
    {7, 16, 20, FieldKind::Text, 7, 3, &Applicant::realName, nullptr},
    {8, 10, 2, FieldKind::Text, 8, 3, &Applicant::age, nullptr},
    {9, 14, 23, FieldKind::Text, 9, 3, &Applicant::gender, nullptr},
    {10, 24, 13, FieldKind::Text, 10, 3, &Applicant::voicePhone, nullptr},
    {11, 25, 7, FieldKind::Text, 11, 3, &Applicant::yearsInScene, nullptr},
    {12, 15, 21, FieldKind::Text, 12, 3, &Applicant::location, nullptr},
    {18, 19, 17, FieldKind::Text, 18, 3, &Applicant::computerType, nullptr},
    {19, 20, 5, FieldKind::Text, 19, 3, &Applicant::totalMeggage, nullptr},
    {20, 18, 2, FieldKind::Text, 20, 3, &Applicant::monitorSize, nullptr},
    {21, 17, 19, FieldKind::Text, 21, 3, &Applicant::peripherals, nullptr},
    {22, 16, 20, FieldKind::Text, 22, 3, &Applicant::modemType, nullptr},
    {6, 74, 0, FieldKind::BoardKey, 6, 43, &Applicant::runsBoard, nullptr},
    {7, 56, 20, FieldKind::Text, 7, 43, &Applicant::boardName, nullptr},
    {8, 58, 13, FieldKind::Text, 8, 43, &Applicant::boardPhone, nullptr},
    {9, 57, 9, FieldKind::Text, 9, 43, &Applicant::megsOnline, nullptr},
    {10, 62, 2, FieldKind::Text, 10, 43, &Applicant::timeRunning, nullptr},
    {11, 63, 13, FieldKind::Text, 11, 43, &Applicant::newUserPassword, nullptr},
    {12, 55, 21, FieldKind::Text, 12, 43, &Applicant::boardPosition, nullptr},
    {18, 63, 4, FieldKind::Text, 18, 43, nullptr, &CategoryAnswers::madeCount},
    {19, 66, 2, FieldKind::Text, 19, 43, nullptr, &CategoryAnswers::lengthEach},
    {20, 70, 0, FieldKind::YesNo, 20, 43, nullptr, &CategoryAnswers::yesNo},
    {22, 45, 30, FieldKind::Text, 22, 43, nullptr, &CategoryAnswers::freeText},
}};

std::string& answerOf(Applicant& a, Category category, int field) {
  const FormField& f = formFields[static_cast<std::size_t>(field - 1)];
  if (f.common) return a.*(f.common);
  return a.categories[static_cast<std::size_t>(categoryIndex(category))].*(f.own);
}

}  // namespace generator
