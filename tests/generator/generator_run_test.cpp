#include "generator/generator_run.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "generator/output_files.h"
#include "platform/machine.h"
#include "scripted_machine.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using generator_test::ScriptedMachine;
using vorlan_test::cellAttr;
using vorlan_test::screenRow;

class GeneratorRun : public ::testing::Test {
 protected:
  // Runs the program on a script; returns whether it ended by itself.
  bool run(ScriptedMachine& s) {
    try {
      generator::runGenerator(s.m(), dir.string());
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
      return !end.bySession;
    }
    return false;
  }

  vorlan_test::TempDir temp{"run"};
  const fs::path& dir = temp.path();
};

TEST_F(GeneratorRun, StartupAnswerShowsQuickAnsiState) {
  struct Case {
    const char* key;
    char shown;
    const char* row2;
    int attr;
  } cases[] = {{"n", 'n', "Quick Ansi Disabled", 12},
               {"N", 'N', "Quick Ansi Enabled ", 15},
               {"y", 'y', "Quick Ansi Enabled ", 15},
               {"Enter", '\r', "Quick Ansi Enabled ", 15}};
  for (const Case& c : cases) {
    ScriptedMachine s(std::string("key ") + c.key + "\n");
    EXPECT_FALSE(run(s));
    EXPECT_EQ(
        screenRow(s.m(), 1).substr(0, 59),
        std::string("Use SuperVga Quick Ansi Routines? <") + c.shown + "> (requires 512K video)");
    EXPECT_EQ(screenRow(s.m(), 2).substr(0, 19), c.row2) << c.key;
    EXPECT_EQ(cellAttr(s.m(), 2, 1), c.attr) << c.key;
  }
}

TEST_F(GeneratorRun, TitleScreenWaitsUnderTheLogo) {
  ScriptedMachine s("key n\n");
  EXPECT_FALSE(run(s));
  EXPECT_EQ(screenRow(s.m(), 17).substr(38, 21), "Application Generator");
  EXPECT_EQ(screenRow(s.m(), 24).substr(0, 29), "Press a key to continue. . . ");
  EXPECT_EQ(cellAttr(s.m(), 24, 1), 10);
  EXPECT_EQ(generator::cursorRow(s.console), 15);
  EXPECT_EQ(generator::cursorColumn(s.console), 1);
}

// Rows 14 to 20 of the menu: which entry is highlighted.
int highlighted(const platform::Machine& m) {
  int found = 0;
  for (int k = 1; k <= 7; ++k) {
    if (cellAttr(m, 13 + k, 9) == 0x1F) {
      EXPECT_EQ(found, 0) << "two entries highlighted";
      found = k;
    } else {
      EXPECT_EQ(cellAttr(m, 13 + k, 9), 0x71);
    }
  }
  return found;
}

TEST_F(GeneratorRun, MenuMovesWithoutWrappingAndComesBackToTheFirstEntry) {
  const std::string start = "key n\nkey Enter\ntype Pellik\nkey Enter\ntype p@v.org\nkey Enter\n";
  struct Case {
    const char* keys;
    int selection;
  } cases[] = {{"", 1},
               {"key Up\n", 1},
               {"key Down\n", 2},
               {"key Down x9\n", 7},
               {"key Down x9\nkey Up\n", 6},
               {"key Down x3\nkey Enter\nkey Esc\n", 1}};
  for (const Case& c : cases) {
    ScriptedMachine s(start + c.keys);
    EXPECT_FALSE(run(s));
    EXPECT_EQ(highlighted(s.m()), c.selection) << c.keys;
    EXPECT_EQ(screenRow(s.m(), 13 + c.selection).substr(8, 22),
              std::string(c.selection == 7   ? "   Musician           "
                          : c.selection == 6 ? "   Affiliation Board  "
                          : c.selection == 2 ? "   VGA/Rip/Free Hand  "
                                             : "   Ansi/Ascii Artist  "));
  }
}

TEST_F(GeneratorRun, MenuScreenHidesTheCreditAndShowsItsHints) {
  ScriptedMachine s(
      "key n\nkey Enter\ntype Pellik\nkey Enter\nkey Enter\nkey Down\nkey Enter\nkey Esc\n");
  EXPECT_FALSE(run(s));
  EXPECT_EQ(screenRow(s.m(), 25).substr(0, 70), std::string(70, ' '));
  EXPECT_EQ(screenRow(s.m(), 19).substr(39, 37), "Fill Out All The Apps You Are Sending");
  EXPECT_EQ(screenRow(s.m(), 20).substr(39, 24), "(ex. Coder and Composer)");
  EXPECT_EQ(screenRow(s.m(), 21).substr(39, 31), "Then Press ESC To Save And Quit");
  EXPECT_EQ(cellAttr(s.m(), 21, 40), 0x0A);
  EXPECT_EQ(screenRow(s.m(), 9).substr(40, 17), "by Pellik(vorlan)");
}

TEST_F(GeneratorRun, EscSavesVisitedCategoriesAndShowsTheClosingScreen) {
  ScriptedMachine s(
      "key n\nkey Enter\ntype pellik\nkey Enter\ntype p@v.org\nkey Enter\n"
      "key Down x6\nkey Enter\nkey Esc\n"  // Musician, left at once
      "key Space\nkey Esc\n"               // Ansi/Ascii Artist
      "key Esc\n");
  EXPECT_TRUE(run(s));
  generator::Applicant expected;
  expected.handle = "pellik";
  expected.email = "p@v.org";
  expected.categories[0].visited = true;
  expected.categories[6].visited = true;
  std::ifstream in(dir / "vorlan.app", std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, generator::appFileText(expected));
  EXPECT_TRUE(fs::exists(dir / "file_id.diz"));
  EXPECT_TRUE(fs::exists(dir / "pe-vrnap.zip"));

  EXPECT_EQ(screenRow(s.m(), 10).substr(0, 29), std::string(29, ' '));
  EXPECT_EQ(screenRow(s.m(), 12).substr(0, 20), "Now pack some exampl");
  EXPECT_EQ(screenRow(s.m(), 15).substr(48, 16), " -Pellik(vorlan)");
  EXPECT_EQ(cellAttr(s.m(), 15, 50), 3);
  EXPECT_EQ(cellAttr(s.m(), 15, 51), 5);
  EXPECT_EQ(cellAttr(s.m(), 15, 57), 9);
  EXPECT_EQ(screenRow(s.m(), 17).substr(0, 21), "PE-VRNAP.ZIP ready...");
  EXPECT_EQ(cellAttr(s.m(), 17, 1), 9);
}

TEST_F(GeneratorRun, EmptyHandleGivesANameWithoutPrefix) {
  ScriptedMachine s("key n\nkey Enter\nkey Enter\nkey Enter\nkey Esc\n");
  EXPECT_TRUE(run(s));
  EXPECT_TRUE(fs::exists(dir / "-vrnap.zip"));
  EXPECT_EQ(screenRow(s.m(), 17).substr(0, 20), "-VRNAP.ZIP ready... ");
}

TEST_F(GeneratorRun, SaveScreenShowsTheBlinkingDots) {
  // A file that cannot be written stops the run before the progress row.
  fs::create_directories(dir / "vorlan.app");
  ScriptedMachine s("key n\nkey Enter\ntype Pe\nkey Enter\nkey Enter\nkey Esc\n");
  EXPECT_THROW(generator::runGenerator(s.m(), dir.string()), platform::HostFailure);
  EXPECT_EQ(screenRow(s.m(), 10).substr(0, 11), "Saving. . .");
  EXPECT_EQ(cellAttr(s.m(), 10, 1), 12);
  EXPECT_EQ(cellAttr(s.m(), 10, 7), 0x8C);
  EXPECT_FALSE(fs::exists(dir / "file_id.diz"));
}

}  // namespace
