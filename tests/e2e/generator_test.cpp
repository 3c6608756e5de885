// vorlanap end to end: headless runs in a scratch directory, with the files
// and the archive checked byte for byte.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <zip.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string expected(const std::string& name) {
  fs::path p = fs::path(VORLAN_SOURCE_DIR) / "tests" / "generator" / "data" / name;
  EXPECT_TRUE(fs::exists(p)) << p;
  return readBytes(p);
}

// Every entry of a zip archive: name to bytes.
std::map<std::string, std::string> zipEntries(const fs::path& archive) {
  std::map<std::string, std::string> out;
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  EXPECT_NE(z, nullptr) << archive << " does not open, libzip error " << err;
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    EXPECT_EQ(zip_fread(f, bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
    zip_fclose(f);
    out[st.name] = bytes;
  }
  zip_close(z);
  return out;
}

class Generator : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "snaps"); }

  // Runs vorlanap headless in the scratch directory; returns its exit status.
  int run(const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = "cd '" + dir.string() + "' && " + std::string(VORLAN_BINARY_DIR) +
                      "/generator/vorlanap --display=headless --script script.txt --snapshots snaps"
                      " >out.txt 2>err.txt";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  void expectFiles(const std::string& archive, const std::string& app, const std::string& diz) {
    EXPECT_EQ(readBytes(dir / "vorlan.app"), expected(app));
    EXPECT_EQ(readBytes(dir / "file_id.diz"), expected(diz));
    auto entries = zipEntries(dir / archive);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries["vorlan.app"], expected(app));
    EXPECT_EQ(entries["file_id.diz"], expected(diz));
  }

  vorlan_test::TempDir temp{"e2e-gen"};
  const fs::path& dir = temp.path();
};

const char* kQuickInfo =
    "key n\nkey Enter\ntype Pellik\nkey Enter\ntype pellik@vorlan.org\nkey Enter\n";

TEST_F(Generator, EscOnTheMenuSavesTheQuickInfoOnly) {
  EXPECT_EQ(run(std::string(kQuickInfo) + "key Esc\n"), 0);
  expectFiles("Pe-vrnap.zip", "esc_at_once.app", "pellik.diz");
  std::string closing = readBytes(dir / "snaps" / "final.txt");
  EXPECT_NE(closing.find("PE-VRNAP.ZIP ready..."), std::string::npos) << closing;
}

// Musician opened first, then Ansi/Ascii Artist: Ansi is written first.
// The sysop answer is typed on the Ansi form; the Musician yes/no is never
// toggled; F1 and PgUp typed into the Ansi free text change nothing.
const char* kTwoCategories =
    "key Down x6\nkey Enter\n"                    // Musician
    "key Up x4\nkey Enter\ntype 12\nkey Enter\n"  // field 20: 12
    "key Esc\n"
    "key Enter\n"                                       // Ansi/Ascii Artist
    "key Down\nkey Enter\ntype Bob Smith\nkey Enter\n"  // field 2
    "key Up\nkey l\nkey Enter\nkey Y\n"                 // field 13: Y
    "key Down\nkey Enter\ntype Dark Tower\nkey Up\n"    // field 14
    "key Down x8\nkey Enter\n"                          // field 22 toggled
    "key Down\nkey Enter\ntype o\nkey F1\n"             // field 23
    "key PgUp\ntype k\nkey Enter\n"
    "snap form\nkey Esc\n"
    "snap menu\nkey Esc\n";

TEST_F(Generator, CategoriesAndBoardSectionAreWrittenInMenuOrder) {
  EXPECT_EQ(run(std::string(kQuickInfo) + kTwoCategories), 0);
  expectFiles("Pe-vrnap.zip", "two_categories.app", "pellik.diz");
}

TEST_F(Generator, BoardSectionIsLeftOutForAnyOtherAnswer) {
  EXPECT_EQ(run(std::string(kQuickInfo) + "key Enter\nkey l\nkey Enter\nkey N\nkey Esc\nkey Esc\n"),
            0);
  expectFiles("Pe-vrnap.zip", "no_board.app", "pellik.diz");
}

TEST_F(Generator, SecondRunReplacesTheFilesAndUpdatesTheArchive) {
  EXPECT_EQ(run(std::string(kQuickInfo) + kTwoCategories), 0);
  std::ofstream(dir / "vorlan.app", std::ios::app) << std::string(4000, 'x');
  EXPECT_EQ(run(std::string(kQuickInfo) + "key Esc\n"), 0);
  expectFiles("Pe-vrnap.zip", "esc_at_once.app", "pellik.diz");
}

TEST_F(Generator, AFileThatCannotBeWrittenEndsWithAMessageAndFailure) {
  fs::create_directories(dir / "file_id.diz");
  EXPECT_NE(run(std::string(kQuickInfo) + "key Esc\n"), 0);
  EXPECT_EQ(readBytes(dir / "vorlan.app"), expected("esc_at_once.app"));
  std::string err = readBytes(dir / "err.txt");
  EXPECT_NE(err.find("file_id.diz"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir / "Pe-vrnap.zip"));
}

TEST_F(Generator, HelpAndVersionNeedNoScreen) {
  std::string bin = std::string(VORLAN_BINARY_DIR) + "/generator/vorlanap";
  EXPECT_EQ(std::system((bin + " --version >/dev/null").c_str()), 0);
  EXPECT_EQ(std::system((bin + " --help >/dev/null").c_str()), 0);
  int rc = std::system((bin + " --bogus >/dev/null 2>&1").c_str());
  EXPECT_EQ(WEXITSTATUS(rc), 2);
}

}  // namespace
