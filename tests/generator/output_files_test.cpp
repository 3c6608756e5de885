#include "generator/output_files.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <zip.h>

#include "generator/title_logo.h"
#include "platform/machine.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using generator::Applicant;

// Everything after the logo and its colour line.
std::string afterLogo(const std::string& text) {
  std::size_t at = text.find("\x1b[1;37m\r\n");
  return at == std::string::npos ? "" : text.substr(at + 9);
}

const std::string kCommonSections =
    "User Shit\r\nHandle: Pellik\r\nRealName: \r\nAge: \r\nGender: \r\nPhone #: \r\nYear: \r\n"
    "Location: \r\nE-Mail Address: p@v.org\r\n\r\nComputer Shit\r\nType of Computer: \r\n"
    "Total HD Space: \r\nMonitor Size: \r\nPheriphals: \r\nModem: \r\n";

Applicant quickInfoOnly() {
  Applicant a;
  a.handle = "Pellik";
  a.email = "p@v.org";
  return a;
}

TEST(AppFile, LogoLinesCarryTheirColoursAndTheScreenText) {
  std::string text = generator::appFileText(quickInfoOnly());
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> got;
  while (std::getline(lines, line)) got.push_back(line);
  ASSERT_GE(got.size(), 10u);
  const auto& logo = generator::titleLogo;
  EXPECT_EQ(got[0], "\x1b[0;1;30m" + std::string(logo[0].art) + "\r");
  EXPECT_EQ(got[1], std::string(logo[1].art) + "\r");
  EXPECT_EQ(got[3], "\x1b[0m" + std::string(logo[3].art) + "\r");
  EXPECT_EQ(got[6], "\x1b[0;1m" + std::string(logo[6].art) + "\r");
  EXPECT_EQ(got[7], "\x1b[0;1m" + std::string(logo[7].art) + "\x1b[0mApplication Generator\r");
  EXPECT_EQ(got[8], "\x1b[0;1m" + std::string(logo[8].art) + "\x1b[0;1;30mby Pellik(vorlan)\r");
  EXPECT_EQ(got[9], "\x1b[1;37m\r");
}

TEST(AppFile, QuickInfoAloneEndsWithTheModemLineAndTheResetLine) {
  EXPECT_EQ(afterLogo(generator::appFileText(quickInfoOnly())), kCommonSections + "\x1b[0m\r\n");
}

TEST(AppFile, BoardSectionOnlyForYesInEitherCase) {
  const std::string board =
      "\r\nBBS Shit\r\nBBS Name: Tower\r\nBBS #: \r\nBBS HD Space: \r\nBBS Time Online: \r\n"
      "BBS NuP: \r\nBBS Position for App: \r\n";
  for (const std::string& answer :
       std::vector<std::string>{"y", "Y", "", "n", "yes", std::string(1, '\0')}) {
    Applicant a = quickInfoOnly();
    a.runsBoard = answer;
    a.boardName = "Tower";
    bool written = answer == "y" || answer == "Y";
    EXPECT_EQ(afterLogo(generator::appFileText(a)),
              kCommonSections + (written ? board : "") + "\x1b[0m\r\n")
        << "answer '" << answer << "'";
  }
}

TEST(AppFile, VisitedCategoriesInMenuOrderWithYesOrNo) {
  Applicant a = quickInfoOnly();
  a.categories[6].visited = true;  // Musician, visited first
  a.categories[6].madeCount = "12";
  a.categories[6].yesNo = "n";
  a.categories[0].visited = true;  // then AnsiArtist
  a.categories[0].yesNo = "y";
  a.categories[0].freeText = std::string("F1:\0;", 5);
  a.categories[3].madeCount = "ignored: never opened";
  EXPECT_EQ(
      afterLogo(generator::appFileText(a)),
      kCommonSections +
          "\r\nAnsi App\r\nNumber of Ansi's Made: \r\nLength per Ansi: \r\nDoes Aski? : Yes\r\n"
          "Gets Ideas Easily: F1:" +
          std::string("\0;", 2) +
          "\r\n"
          "\r\nComposer App\r\nNumber of Music's Made: 12\r\nLength per Music: \r\n"
          "Records own Samples? : No!\r\nStuff they make: \r\n\x1b[0m\r\n");
}

TEST(AppFile, EveryCategoryHasItsTitleAndLabels) {
  Applicant a;
  for (auto& own : a.categories) own.visited = true;
  std::string text = afterLogo(generator::appFileText(a));
  for (const char* expected : {"\r\nVga Artist App\r\nNumber of Vga's Made: \r\nLength per Vga: "
                               "\r\nVorlan Ink d00d? : No!\r\nGets Ideas Easily: \r\n",
                               "\r\nLiterature App\r\nNumber of Lit's Made: \r\nLength per Lit: "
                               "\r\nDoes Colour in Lit? : No!\r\nGets Ideas Easily: \r\n",
                               "\r\nCoder App\r\nNumber of Prog's Made: \r\nLength per Prog: "
                               "\r\nDoes Loaders? : No!\r\nGets Ideas Easily: \r\n",
                               "\r\nCourier App\r\nModem Speed: \r\nNumber of LD BBS's: \r\nHas "
                               "Inet Access? : No!\r\nHow they toss stuff around:\r\n",
                               "\r\nAffiliation BBS App\r\nNumber of Nodes: \r\nTotal Megs Online: "
                               "\r\nNetmail? : No!\r\nWhat can they offer? : \r\n"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST(DescriptionFile, HandleEmailAndTheGroupWord) {
  EXPECT_EQ(generator::descriptionFileText(quickInfoOnly()),
            "Pellik\r\np@v.org\r\nV\xfa"
            "O\xfa"
            "R\xfa"
            "L\xfa"
            "A\xfa"
            "N\r\n");
}

TEST(ArchiveName, FirstTwoCharactersAsTypedAndUnsafeOnesReplaced) {
  struct Case {
    std::string handle, name;
  } cases[] = {
      {"Pellik", "Pe-vrnap.zip"},   {"P", "P-vrnap.zip"},
      {"", "-vrnap.zip"},           {"a b", "a -vrnap.zip"},
      {"..", "_.-vrnap.zip"},       {".x", "_x-vrnap.zip"},
      {"x.", "x.-vrnap.zip"},       {"a/b", "a_-vrnap.zip"},
      {"\\\\", "__-vrnap.zip"},     {std::string("\0;", 2), "_;-vrnap.zip"},
      {"\x1b\x7f", "__-vrnap.zip"}, {"\x81p", "\x81p-vrnap.zip"},
      {"*?", "__-vrnap.zip"},       {":|", "__-vrnap.zip"},
      {"\"<", "__-vrnap.zip"},      {">x", "_x-vrnap.zip"},
  };
  for (const Case& c : cases) EXPECT_EQ(generator::archiveName(c.handle), c.name) << c.handle;
}

class OutputFilesInDirectory : public ::testing::Test {
 protected:
  std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Name and bytes of every entry.
  std::vector<std::pair<std::string, std::string>> entries(const fs::path& archive) {
    std::vector<std::pair<std::string, std::string>> out;
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
      zip_stat_t st;
      zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
      EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
      std::string bytes(st.size, '\0');
      zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
      zip_fread(f, bytes.data(), st.size);
      zip_fclose(f);
      out.emplace_back(st.name, bytes);
    }
    zip_close(z);
    return out;
  }

  vorlan_test::TempDir temp{"gen"};
  const fs::path& dir = temp.path();
};

TEST_F(OutputFilesInDirectory, WritesBothFilesReplacingOldOnes) {
  write(dir / "vorlan.app", std::string(5000, 'x'));
  Applicant a = quickInfoOnly();
  generator::writeAppFile(a, dir.string());
  generator::writeDescriptionFile(a, dir.string());
  EXPECT_EQ(read(dir / "vorlan.app"), generator::appFileText(a));
  EXPECT_EQ(read(dir / "file_id.diz"), generator::descriptionFileText(a));
}

TEST_F(OutputFilesInDirectory, FileThatCannotBeCreatedIsAFailureNamingIt) {
  fs::create_directories(dir / "vorlan.app");  // a directory stands in the way
  try {
    generator::writeAppFile(quickInfoOnly(), dir.string());
    FAIL() << "no failure";
  } catch (const platform::HostFailure& f) {
    EXPECT_NE(f.message.find("vorlan.app"), std::string::npos) << f.message;
  }
}

TEST_F(OutputFilesInDirectory, ArchiverCreatesThenReplacesEntries) {
  write(dir / "vorlan.app", "first app\r\n");
  write(dir / "file_id.diz", "first diz\r\n");
  generator::runArchiver("Pe-vrnap.zip", "vorlan.app", dir.string());
  generator::runArchiver("Pe-vrnap.zip", "file_id.diz", dir.string());
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(entries(dir / "Pe-vrnap.zip"),
            (Entries{{"vorlan.app", "first app\r\n"}, {"file_id.diz", "first diz\r\n"}}));

  write(dir / "vorlan.app", "second app, longer than the first\r\n");
  generator::runArchiver("Pe-vrnap.zip", "vorlan.app", dir.string());
  EXPECT_EQ(entries(dir / "Pe-vrnap.zip"),
            (Entries{{"vorlan.app", "second app, longer than the first\r\n"},
                     {"file_id.diz", "first diz\r\n"}}));
}

TEST_F(OutputFilesInDirectory, ArchiveNameBeyondAsciiIsWrittenAsUtf8) {
  write(dir / "vorlan.app", "app\r\n");
  generator::runArchiver("\x81p-vrnap.zip", "vorlan.app", dir.string());
  EXPECT_TRUE(fs::exists(dir / "\xc3\xbcp-vrnap.zip"));  // u with diaeresis
}

// What a failure says, or "" when there was none.
std::string failureOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const platform::HostFailure& f) {
    return f.message;
  }
  return "";
}

// Writes the three outputs for the handle "Pe" into `dir`.
void writeAllOutputs(const fs::path& dir) {
  Applicant a = quickInfoOnly();
  generator::writeAppFile(a, dir.string());
  generator::writeDescriptionFile(a, dir.string());
  generator::runArchiver("Pe-vrnap.zip", "vorlan.app", dir.string());
  generator::runArchiver("Pe-vrnap.zip", "file_id.diz", dir.string());
}

TEST_F(OutputFilesInDirectory, LinksUnderTheNamesAreReplacedNotFollowed) {
  vorlan_test::TempDir elsewhere("gen-elsewhere");
  write(elsewhere / "notes.txt", "precious\n");
  write(elsewhere / "other.txt", "also precious\n");
  write(elsewhere / "secret.txt", "not for the group\n");
  generator::runArchiver("secret.zip", "secret.txt", elsewhere.str());
  std::string secretZip = read(elsewhere / "secret.zip");
  fs::create_symlink(elsewhere / "notes.txt", dir / "vorlan.app");
  fs::create_symlink(elsewhere / "other.txt", dir / "file_id.diz");
  fs::create_symlink(elsewhere / "secret.zip", dir / "Pe-vrnap.zip");

  writeAllOutputs(dir);
  EXPECT_EQ(read(elsewhere / "notes.txt"), "precious\n");
  EXPECT_EQ(read(elsewhere / "other.txt"), "also precious\n");
  EXPECT_EQ(read(elsewhere / "secret.zip"), secretZip);
  for (const char* name : {"vorlan.app", "file_id.diz", "Pe-vrnap.zip"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
  EXPECT_EQ(read(dir / "vorlan.app"), generator::appFileText(quickInfoOnly()));
  auto packed = entries(dir / "Pe-vrnap.zip");
  ASSERT_EQ(packed.size(), 2u);
  EXPECT_EQ(packed[0].first, "vorlan.app");
  EXPECT_EQ(packed[1].first, "file_id.diz");
}

TEST_F(OutputFilesInDirectory, ArchiveNameTakenByAFolderIsSaid) {
  write(dir / "vorlan.app", "app\r\n");
  fs::create_directories(dir / "Pe-vrnap.zip");
  std::string message =
      failureOf([&] { generator::runArchiver("Pe-vrnap.zip", "vorlan.app", dir.string()); });
  EXPECT_NE(message.find("Pe-vrnap.zip is a folder"), std::string::npos) << message;
}

// Runs `write` in a child process that can put at most `fileSizeLimit` bytes
// into a file (a full disk, as far as the writer can tell), or, with
// `readOnly`, as a user who may not write in the folder; gives the message it
// failed with, or "" when it did not fail.
std::string failureInChild(const std::function<void()>& write, rlim_t fileSizeLimit,
                           bool readOnly) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    bool ready = true;
    if (fileSizeLimit != RLIM_INFINITY) {
      std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
      rlimit limit{fileSizeLimit, fileSizeLimit};
      ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The superuser writes anywhere; the folder's bits hold for anyone else.
    if (readOnly && ::geteuid() == 0) ready = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    std::string message = ready ? failureOf(write) : "cannot set up the child";
    ssize_t ignored = ::write(out[1], message.data(), message.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(out[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return message;
}

TEST_F(OutputFilesInDirectory, FullDiskOrReadOnlyFolderFailsAndKeepsTheOldFiles) {
  struct Case {
    const char* name;
    rlim_t fileSizeLimit;
    bool readOnly;
    const char* says;
  } cases[] = {
      {"full disk", 10, false, "File too large"},
      {"read-only folder", RLIM_INFINITY, true, "Permission denied"},
  };
  const std::string oldApp(300, 'a'), oldDiz = "old diz\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vorlan_test::TempDir work("gen-fail");
    fs::path folder = work / "app";
    fs::create_directories(folder);
    write(folder / "vorlan.app", oldApp);
    write(folder / "file_id.diz", oldDiz);
    generator::runArchiver("Pe-vrnap.zip", "vorlan.app", folder.string());
    std::string oldZip = read(folder / "Pe-vrnap.zip");
    if (c.readOnly) {
      fs::permissions(work.path(), fs::perms::owner_all | fs::perms::others_exec);
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    Applicant a = quickInfoOnly();
    std::string app = failureInChild([&] { generator::writeAppFile(a, folder.string()); },
                                     c.fileSizeLimit, c.readOnly);
    EXPECT_NE(app.find("vorlan.app: " + std::string(c.says)), std::string::npos) << app;
    std::string diz = failureInChild([&] { generator::writeDescriptionFile(a, folder.string()); },
                                     c.fileSizeLimit, c.readOnly);
    EXPECT_NE(diz.find("file_id.diz: " + std::string(c.says)), std::string::npos) << diz;
    std::string zip = failureInChild(
        [&] { generator::runArchiver("Pe-vrnap.zip", "file_id.diz", folder.string()); },
        c.fileSizeLimit, c.readOnly);
    EXPECT_NE(zip.find("Pe-vrnap.zip"), std::string::npos) << zip;

    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(read(folder / "vorlan.app"), oldApp);
    EXPECT_EQ(read(folder / "file_id.diz"), oldDiz);
    EXPECT_EQ(read(folder / "Pe-vrnap.zip"), oldZip);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 3);  // no half-written file left beside them
  }
}

TEST_F(OutputFilesInDirectory, ArchiveThatCannotBeWrittenIsAFailure) {
  write(dir / "vorlan.app", "app\r\n");
  write(dir / "Pe-vrnap.zip", "this is not a zip archive");
  EXPECT_THROW(generator::runArchiver("Pe-vrnap.zip", "vorlan.app", dir.string()),
               platform::HostFailure);
  EXPECT_EQ(read(dir / "Pe-vrnap.zip"), "this is not a zip archive");
  // A missing file to pack fails too, and leaves no archive behind.
  EXPECT_THROW(generator::runArchiver("Xy-vrnap.zip", "file_id.diz", dir.string()),
               platform::HostFailure);
  EXPECT_FALSE(fs::exists(dir / "Xy-vrnap.zip"));
}

}  // namespace
