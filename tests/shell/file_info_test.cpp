// The F9 window says the font, spacing and aspect a piece is shown in.
#include <string>

#include <gtest/gtest.h>

#include "support/sauce_fixture.h"
#include "viewer/shell/file_info.h"
#include "viewer/shell/texts.h"

namespace {

std::string trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

TEST(FileInfo, ShowsTheLettersInForceBeforeTheComments) {
  vorlan_test::SauceFixture f;
  f.font = "IBM VGA 850";
  f.flags = 0x0A;
  f.comments = {"a comment"};
  auto lines = vorlan::fileInfoLines(vorlan::parseSauce(vorlan_test::sauceBlock(f))->record);
  ASSERT_GE(lines.size(), 6u);
  const std::size_t n = lines.size();
  EXPECT_EQ(trimmed(lines[n - 5]), " Drawn in:       IBM VGA 850");
  EXPECT_EQ(trimmed(lines[n - 4]), " Letters:        8 dots a letter");
  EXPECT_EQ(trimmed(lines[n - 3]), " Aspect:         stretched to 4:3, as the record asks");
  EXPECT_EQ(trimmed(lines[n - 2]), " Comments:       1");
  EXPECT_EQ(trimmed(lines[n - 1]), "   a comment");

  auto none = vorlan::fileInfoLines(std::nullopt);
  ASSERT_EQ(none.size(), 5u);
  EXPECT_EQ(none[1].substr(0, vorlan::kNoSauce.size()), vorlan::kNoSauce);
  EXPECT_EQ(trimmed(none[2]), " Drawn in:       IBM VGA");
  EXPECT_EQ(trimmed(none[3]), " Letters:        9 dots a letter, as the font has them");
  EXPECT_EQ(trimmed(none[4]), " Aspect:         4:3, as every screen");
  for (const std::string& line : none) EXPECT_EQ(line.size(), 78u);

  // A piece that brings its own font is drawn in it, whatever the record
  // names; the record's spacing and aspect stay.
  auto own =
      vorlan::fileInfoLines(vorlan::parseSauce(vorlan_test::sauceBlock(f))->record, {}, {}, 8);
  EXPECT_EQ(trimmed(own[own.size() - 5]), " Drawn in:       its own font, 8 lines a letter");
  EXPECT_EQ(trimmed(own[own.size() - 4]), " Letters:        8 dots a letter");
  EXPECT_EQ(trimmed(own[own.size() - 3]), " Aspect:         stretched to 4:3, as the record asks");
}

}  // namespace
