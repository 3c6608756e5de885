// The manual pages keep up with the programs' own --help: every option and
// every kind of argument the help names has its place in the page.
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/command_output.h"

namespace {

std::string helpOf(const std::string& program) {
  return vorlan_test::commandOutput(std::string(VORLAN_BINARY_DIR) + "/" + program +
                                    " --help 2>&1");
}

std::string manualOf(const std::string& page) {
  std::ifstream in(std::string(VORLAN_SOURCE_DIR) + "/man/" + page);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The words of the help that a manual must have: its options (--rows) and
// the arguments of its usage lines (DIRECTORY, PACK, FILE ...).
std::set<std::string> namedInHelp(const std::string& help) {
  std::set<std::string> words;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it)
    words.insert(it->str());
  std::istringstream lines(help);
  const std::regex argument("\\b[A-Z]{3,}\\b");
  for (std::string line; std::getline(lines, line);) {
    // The usage lines: "Usage: vorlan-v ..." and those that follow it with
    // the program's name again.
    const std::size_t start = line.find_first_not_of(' ');
    const bool usage = line.find("sage:") != std::string::npos ||
                       (start != std::string::npos && line.compare(start, 6, "vorlan") == 0);
    if (!usage) continue;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), argument);
         it != std::sregex_iterator(); ++it)
      words.insert(it->str());
  }
  return words;
}

// As groff source spells a word: each '-' escaped.
std::string inManual(const std::string& word) {
  std::string out;
  for (char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(Manual, NamesEveryOptionAndArgumentOfTheHelp) {
  struct Case {
    const char* program;
    const char* page;
  } cases[] = {
      {"viewer/vorlan-v", "vorlan-v.1"},
      {"tools/vorlan-render", "vorlan-render.1"},
      {"generator/vorlanap", "vorlanap.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string help = helpOf(c.program);
    const std::string manual = manualOf(c.page);
    ASSERT_FALSE(manual.empty());
    const std::set<std::string> words = namedInHelp(help);
    ASSERT_GT(words.size(), 3u) << help;
    for (const std::string& word : words)
      EXPECT_NE(manual.find(inManual(word)), std::string::npos) << word;
  }
  // The keys the viewer's help lists have their place in its manual too.
  EXPECT_NE(manualOf("vorlan-v.1").find(".B F9"), std::string::npos);
}

TEST(Manual, EveryProgramSaysItsVersion) {
  for (const char* program : {"viewer/vorlan-v", "tools/vorlan-render", "generator/vorlanap"}) {
    int status = -1;
    const std::string out = vorlan_test::commandOutput(
        std::string(VORLAN_BINARY_DIR) + "/" + program + " --version", status);
    EXPECT_EQ(status, 0) << program;
    const std::string name = std::string(program).substr(std::string(program).find('/') + 1);
    EXPECT_EQ(out.rfind(name + " ", 0), 0u) << program << ": " << out;
  }
}

// A mistake on the command line is one line naming it, with the way to the
// usage; the usage itself would push the mistake off the screen.
TEST(Manual, AMistakeIsOneLineThatPointsToTheHelp) {
  struct Case {
    const char* program;
    const char* args;
    const char* named;
  } cases[] = {
      {"viewer/vorlan-v", "--bogus", "--bogus"},
      {"viewer/vorlan-v", "--machine cpu=99", "cpu"},
      {"generator/vorlanap", "--bogus", "--bogus"},
      {"tools/vorlan-render", "--bogus x", "--bogus"},
      {"tools/vorlan-render", "--font 'No Such Font' x", "No Such Font"},
      {"tools/vorlan-render", "", "no art file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    int status = -1;
    const std::string out = vorlan_test::commandOutput(
        std::string(VORLAN_BINARY_DIR) + "/" + c.program + " " + c.args + " 2>&1 >/dev/null",
        status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find(c.named), std::string::npos) << out;
    EXPECT_NE(out.find("(try --help)"), std::string::npos) << out;
  }
}

}  // namespace
