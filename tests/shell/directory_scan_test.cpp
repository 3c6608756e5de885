#include "viewer/shell/directory_scan.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/sauce_fixture.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

namespace fs = std::filesystem;

// A temp directory made of the given files ("NAME") and directories
// ("NAME/"), which the scan reads as the current directory.
class ScanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = fs::current_path();
    settings_.startDirectory = root_.string();
  }
  void TearDown() override { fs::current_path(oldCwd_); }
  void make(const std::vector<std::string>& names, const fs::path& in = {}) {
    fs::path dir = in.empty() ? root_ : in;
    for (const auto& n : names) {
      if (n.back() == '/')
        fs::create_directories(dir / n.substr(0, n.size() - 1));
      else
        std::ofstream(dir / n) << "x";
    }
  }
  void describe(const std::string& text) { std::ofstream(root_ / "dra-view.dsc") << text; }
  std::vector<std::string> scan(const fs::path& dir = {}) {
    fs::current_path(dir.empty() ? root_ : dir);
    auto error = scanDirectory(*machine_, settings_, list_);
    EXPECT_FALSE(error.has_value());
    std::vector<std::string> names;
    for (int i = 1; i <= list_.entryCount; ++i) names.push_back(list_.row(i).name);
    return names;
  }
  const FileEntry* find(const std::string& name) {
    for (int i = 1; i <= list_.entryCount; ++i)
      if (list_.row(i).name == name) return &list_.row(i);
    return nullptr;
  }

  vorlan_test::TempDir temp_{"scan"};
  fs::path oldCwd_;
  const fs::path& root_ = temp_.path();
  std::unique_ptr<platform::Machine> machine_ = vorlan_test::makeMachine();
  ViewerSettings settings_;
  FileList list_;
};

TEST_F(ScanFixture, DefaultMaskListsDirectoriesThenKnownKindsAndPacks) {
  make({"A.ANS", "B.ASC", "C.ZIP", "D.DOC", "ART/"});
  EXPECT_EQ(scan(), (std::vector<std::string>{".\\", "..\\", "ART\\", "A.ANS", "B.ASC", "C.ZIP"}));
  EXPECT_TRUE(find("C.ZIP")->archive);
  EXPECT_EQ(find("A.ANS")->description, "9  ANSi Grafix");
  EXPECT_EQ(find("B.ASC")->description, "");
  EXPECT_EQ(find("ART\\")->description, "9 <Directory>");
  EXPECT_TRUE(find("ART\\")->directory);
  for (int i = 1; i <= list_.entryCount; ++i) EXPECT_FALSE(list_.row(i).tagged);
  EXPECT_TRUE(list_.row(list_.entryCount + 1).name.empty());
  // The scan says what it is doing over the marquee.
  EXPECT_EQ(vorlan_test::screenRow(*machine_, 17).substr(25, 32), kReadingDirMessage);
  EXPECT_EQ(vorlan_test::cellAttr(*machine_, 17, 26), 0x70);
}

TEST_F(ScanFixture, AnotherMaskPassesAnyExtensionInAnyCase) {
  make({"A.ANS", "C.ZIP", "d.zip", "e.Zip2", "ART/"});
  settings_.fileMask = "*.ZIP";
  EXPECT_EQ(scan(), (std::vector<std::string>{".\\", "..\\", "ART\\", "C.ZIP", "d.zip"}));
  EXPECT_EQ(find("C.ZIP")->description, "9  ZIP Art Pack");
  EXPECT_TRUE(find("C.ZIP")->archive);
  settings_.fileMask = "*.zip";
  EXPECT_EQ(scan().size(), 5u);
  // Packs are walked into as folders are: every mask lists them.
  settings_.fileMask = "*.ANS";
  EXPECT_EQ(scan(), (std::vector<std::string>{".\\", "..\\", "ART\\", "A.ANS", "C.ZIP", "d.zip"}));
}

// The file the user named is listed whatever the mask, and only that one.
TEST_F(ScanFixture, TheKeptFileIsListedWhateverTheMask) {
  make({"A.ANS", "NOTES.DOC", "OTHER.DOC", "B.XYZ"});
  struct Case {
    std::string mask, keep;
    std::vector<std::string> files;
  } cases[] = {
      {std::string(kDefaultMask), "NOTES.DOC", {"A.ANS", "NOTES.DOC"}},
      {"*.XYZ", "NOTES.DOC", {"B.XYZ", "NOTES.DOC"}},
      {"*.XYZ", "notes.doc", {"B.XYZ"}},
      {std::string(kDefaultMask), "", {"A.ANS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask + " " + c.keep);
    settings_.fileMask = c.mask;
    fs::current_path(root_);
    ASSERT_FALSE(scanDirectory(*machine_, settings_, list_, c.keep).has_value());
    std::vector<std::string> files;
    for (int i = 3; i <= list_.entryCount; ++i) files.push_back(list_.row(i).name);
    EXPECT_EQ(files, c.files);
  }
}

TEST_F(ScanFixture, EachPassSortedByUpperCasedNameHiddenDirectoriesLeftOut) {
  make({"b.ans", "A.ANS", "c.ANS", ".secret.ans", "zeta/", "Alpha/", ".git/"});
  EXPECT_EQ(scan(), (std::vector<std::string>{".\\", "..\\", "Alpha\\", "zeta\\", ".secret.ans",
                                              "A.ANS", "b.ans", "c.ANS"}));
  // Lower-case host names are described by their upper-case kind.
  EXPECT_EQ(find("b.ans")->description, "9  ANSi Grafix");
}

// A listing of more entries than the list's 16-bit row numbers reach: the
// list is full and the scan counts the entries left out.
TEST(FindEntries, NeverMoreThanTheListHoldsAndTheRestCounted) {
  std::vector<platform::DirectoryEntry> listing = {{".", true}, {"..", true}, {"ART", true}};
  for (int i = 0; i < kMaxEntries + 50; ++i)
    listing.push_back({"F" + std::to_string(100000 + i) + ".ANS"});
  FileList list;
  int count = findEntries(list, listing, 0, "*.*", 1, kDefaultMask);
  count = findEntries(list, listing, count, "*.*", 2, kDefaultMask);
  EXPECT_EQ(count, kMaxEntries);
  EXPECT_EQ(list.leftOut, 53);
  EXPECT_EQ(list.row(1).name, ".\\");
  EXPECT_EQ(list.row(kMaxEntries).name, "F" + std::to_string(100000 + kMaxEntries - 4) + ".ANS");
  EXPECT_TRUE(list.rowOrEmpty(kMaxEntries + 1).name.empty());
}

// A file whose SAUCE record has a title is described by it where the
// description file says nothing, in its kind's colour; the description file
// still wins where it has a line.
TEST_F(ScanFixture, SauceTitlesDescribeWhatTheDescriptionFileDoesNot) {
  auto withTitle = [](std::string title, std::string author, std::string group) {
    vorlan_test::SauceFixture f;
    f.title = std::move(title);
    f.author = std::move(author);
    f.group = std::move(group);
    return "art" + vorlan_test::sauceBlock(f);
  };
  temp_.write("A.ANS", withTitle("Sunset", "Pellik", "Vorlan"));
  temp_.write("B.ANS", withTitle("Described elsewhere", "", ""));
  temp_.write("C.ASC", withTitle("A very long title of thirty-five", "Someone", "Group"));
  temp_.write("D.ANS", withTitle("", "Nameless", ""));
  make({"E.ANS", "SAUCE.AVT/"});
  describe("B.ANS              EFrom the file\r\n");
  scan();
  EXPECT_EQ(find("A.ANS")->description, "9  Sunset by Pellik / Vorlan");
  EXPECT_EQ(find("B.ANS")->description, "EFrom the file");
  EXPECT_EQ(find("C.ASC")->description, "9  A very long title of thirty");
  EXPECT_EQ(find("D.ANS")->description, "9  ANSi Grafix");
  EXPECT_EQ(find("E.ANS")->description, "9  ANSi Grafix");
  EXPECT_EQ(find("SAUCE.AVT\\")->description, "9 <Directory>");
}

struct DescriptionCase {
  const char* what;
  std::string file;
  std::string expected;  // the description of A.ANS
};

TEST_F(ScanFixture, DescriptionFileLines) {
  const std::vector<DescriptionCase> cases = {
      {"name, 7 blanks, 7 more, then code and text", "A.ANS       1234567FGreat logo\r\n",
       "FGreat logo"},
      {"a later line with nothing from column 20 falls back",
       "A.ANS       1234567FGreat logo\r\nA.ANS       \r\n", "9  ANSi Grafix"},
      {"the last matching line wins", "A.ANS              1One\r\nA.ANS              2Two\r\n",
       "2Two"},
      {"lower-case names describe nothing", "a.ans              FGreat logo\r\n", "9  ANSi Grafix"},
      {"a line shorter than 20 characters", "A.ANS\r\n", "9  ANSi Grafix"},
      {"lines ending in LF alone", "B.ANS              1x\nA.ANS              3Three\n", "3Three"},
      {"text after a Ctrl-Z is not read",
       "B.ANS\r\n\x1a"
       "A.ANS              3Three\r\n",
       "9  ANSi Grafix"},
  };
  make({"A.ANS"});
  for (const auto& c : cases) {
    describe(c.file);
    scan();
    ASSERT_NE(find("A.ANS"), nullptr);
    EXPECT_EQ(find("A.ANS")->description, c.expected) << c.what;
  }
}

TEST_F(ScanFixture, OnlyTheFirstHundredLinesAreRead) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "X.ANS              1x\r\n";
  describe(text + "A.ANS              FLate\r\n");
  make({"A.ANS"});
  scan();
  EXPECT_EQ(find("A.ANS")->description, "9  ANSi Grafix");
}

TEST_F(ScanFixture, StartDirectoryDescribesEveryDirectory) {
  make({"ART/"});
  make({"A.ANS", "SUB/"}, root_ / "ART");
  describe("A.ANS              BIn the start directory\r\nSUB\\               7Below\r\n");
  scan(root_ / "ART");
  EXPECT_EQ(find("A.ANS")->description, "BIn the start directory");
  EXPECT_EQ(find("SUB\\")->description, "7Below");
  // A file of that name in the listed directory is not the one read.
  std::ofstream(root_ / "ART" / "dra-view.dsc") << "A.ANS              COther\r\n";
  scan(root_ / "ART");
  EXPECT_EQ(find("A.ANS")->description, "BIn the start directory");
}

TEST_F(ScanFixture, DescriptionFileProblemsAreIgnored) {
  make({"A.ANS"});
  EXPECT_TRUE(fs::create_directory(root_ / "dra-view.dsc"));
  scan();
  EXPECT_EQ(find("A.ANS")->description, "9  ANSi Grafix");
  settings_.startDirectory = (root_ / "missing").string();
  scan();
  EXPECT_EQ(find("A.ANS")->description, "9  ANSi Grafix");
}

TEST_F(ScanFixture, UpperCaseDescriptionFileNameIsFound) {
  make({"A.ANS"});
  std::ofstream(root_ / "DRA-VIEW.DSC") << "A.ANS              EFrom DOS\r\n";
  scan();
  EXPECT_EQ(find("A.ANS")->description, "EFrom DOS");
}

TEST(MaskMatches, SearchPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README", true},       {"*.*", "A.ANS", true},     {"*.ANS", "a.ans", true},
      {"*.ans", "A.ANS", true},      {"*.ANS", "A.ANSI", false}, {"*.ANS", "ANS", false},
      {"*.AN", "A.ANS", false},      {"*.AN?", "A.AN", true},    {"*.AN?", "A.ANX", true},
      {"*.?", "A.", true},           {"*.A*", "X.AVT", true},    {"*.ANS", "my.old.ans", true},
      {"*.GIF", "SUNSET.GIF", true}, {"*.", "README", true},     {"*.", "A.ANS", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(maskMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace vorlan
