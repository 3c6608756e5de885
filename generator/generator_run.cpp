#include "generator/generator_run.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "generator/category_form.h"
#include "generator/output_files.h"
#include "generator/screen_image.h"
#include "generator/title_logo.h"
#include "platform/keys.h"

namespace generator {
namespace {

constexpr std::array<std::string_view, kCategoryCount> kMenuTexts = {
    "   Ansi/Ascii Artist  ", "   VGA/Rip/Free Hand  ", "   Literary Staff     ",
    "   Coder              ", "   Courier            ", "   Affiliation Board  ",
    "   Musician           "};

// Long enough for any handle or address, short enough that the line being
// typed stays on its screen row.
constexpr std::size_t kQuickInfoLength = 60;

namespace key = platform::key;

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::string upperCaseLetters(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

// The menu's frame, with the image's own credit line blanked and the logo on top.
void drawMenuScreen(GeneratorRun& run) {
  Console& c = run.console;
  showScreenImage(*c.machine, menuImage(), 0);
  locate(c, 25, 1);
  print(c, blanks(70));
  drawTitleLogo(c, 1);
}

void drawMenuPass(GeneratorRun& run) {
  Console& c = run.console;
  for (int k = 1; k <= kCategoryCount; ++k) {
    locate(c, 13 + k, 9);
    if (k == run.selection) {
      setColours(c, 15, 1);
    } else {
      setColours(c, 1, 7);
    }
    printLine(c, kMenuTexts[static_cast<std::size_t>(k - 1)]);
  }
  setColours(c, 10, 0);
  locate(c, 19, 40);
  print(c, "Fill Out All The Apps You Are Sending");
  locate(c, 20, 40);
  print(c, "(ex. Coder and Composer)");
  locate(c, 21, 40);
  print(c, "Then Press ESC To Save And Quit");
}

}  // namespace

void askStartupQuestion(GeneratorRun& run) {
  Console& c = run.console;
  clearScreen(c);
  printLine(c, "Use SuperVga Quick Ansi Routines? < > (requires 512K video)");
  std::string answer = waitKeyChar(c);
  locate(c, 1, 36);
  printLine(c, answer);
  locate(c, 2, 1);
  setColour(c, 15);
  printLine(c, "Quick Ansi Enabled");
  locate(c, 2, 1);
  setColour(c, 12);
  if (answer == "n") printLine(c, "Quick Ansi Disabled");
}

void showTitleScreen(GeneratorRun& run) {
  Console& c = run.console;
  drawTitleLogo(c, 10);
  locate(c, 24, 1);
  setColour(c, 10);
  print(c, "Press a key to continue. . .");
  locate(c, 15, 1);
  waitKeyChar(c);
}

void askQuickInfo(GeneratorRun& run) {
  Console& c = run.console;
  clearScreen(c);
  setColour(c, 15);
  printLine(c, "Quick Info!");
  setColour(c, 13);
  run.applicant.handle = lineInput(c, "Handle: ", kQuickInfoLength);
  setColour(c, 5);
  run.applicant.email = lineInput(c, "E-Mail Address: ", kQuickInfoLength);
}

void runMenu(GeneratorRun& run) {
  Console& c = run.console;
  drawMenuScreen(run);
  run.selection = 1;
  for (;;) {
    drawMenuPass(run);
    run.key = readKeyNoWait(c);
    if (run.key == key::Down) run.selection = std::min(run.selection + 1, kCategoryCount);
    if (run.key == key::Up) run.selection = std::max(run.selection - 1, 1);
    if (run.key == key::Space || run.key == key::Enter) {
      setBackground(c, 0);
      Category category = categoryAt(run.selection - 1);
      run.applicant.categories[static_cast<std::size_t>(run.selection - 1)].visited = true;
      runCategoryForm(c, run.applicant, category);
      run.key.clear();
      run.selection = 1;
      showScreenImage(*c.machine, menuImage(), 0);
      locate(c, 25, 1);
      print(c, blanks(70));
      setBackground(c, 0);
      drawTitleLogo(c, 1);
    }
    if (run.key == key::Escape) break;
  }
}

void saveApplication(GeneratorRun& run, const std::string& directory) {
  Console& c = run.console;
  setBackground(c, 0);
  clearScreen(c);
  setBackground(c, 0);
  drawTitleLogo(c, 1);
  setColour(c, 12);
  print(c, "Saving");
  setColour(c, 28);
  printLine(c, ". . .");
  setColour(c, 15);

  writeAppFile(run.applicant, directory);
  const int progressRow = cursorRow(c) - 1;
  auto progress = [&](std::string_view message) {
    locate(c, progressRow, 1);
    setColour(c, 15);
    printLine(c, message);
  };
  const std::string archive = archiveName(run.applicant.handle);
  progress("Saved in VORLAN.APP!!!");
  progress("Creating File_Id.Diz...");
  writeDescriptionFile(run.applicant, directory);
  progress("Zipping File VORLAN.APP...");
  runArchiver(archive, kAppFileName, directory);
  progress("Zipping File file_id.diz...   ");
  runArchiver(archive, kDescriptionFileName, directory);
  progress(blanks(29));

  setColour(c, 11);
  printLine(c);
  setColour(c, 15);
  printLine(c, "Now pack some examples in the from all the categories you filled out");
  setColour(c, 7);
  printLine(c, "an app for and send it ever the irc to one of the members in #vorlan..or to");
  setColour(c, 8);
  printLine(c, "one of out member or distro boards..listed in the pack.");
  print(c, blanks(48));
  struct Piece {
    std::string_view text;
    int colour;
  };
  constexpr std::array<Piece, 9> credit = {{{" -", 3},
                                            {"P", 5},
                                            {"e", 13},
                                            {"ll", 15},
                                            {"i", 13},
                                            {"k", 5},
                                            {"(", 9},
                                            {"vorlan", 10},
                                            {")", 9}}};
  for (const Piece& p : credit) {
    setColour(c, p.colour);
    print(c, p.text);
  }
  printLine(c);
  printLine(c);
  printLine(c, upperCaseLetters(archive) + " ready...");
  setBackground(c, 0);
}

void runGenerator(platform::Machine& m, const std::string& directory) {
  GeneratorRun run;
  run.console = openConsole(m);
  askStartupQuestion(run);
  showTitleScreen(run);
  askQuickInfo(run);
  runMenu(run);
  saveApplication(run, directory);
  platform::endProgram(0);
}

}  // namespace generator
