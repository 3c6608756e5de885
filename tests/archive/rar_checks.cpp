#include "archive/rar_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "archive/archive_builders.h"
#include "platform/archive/archive.h"

namespace archive_test {

namespace fs = std::filesystem;

std::optional<std::map<std::string, std::string>> unarOf(const std::string& pack) {
  if (std::system("command -v unar >/dev/null 2>&1") != 0) return std::nullopt;
  fs::path dir = fs::temp_directory_path() / ("rar-test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "PACK.RAR";
  std::ofstream(file, std::ios::binary) << pack;
  fs::path out = dir / "out";
  std::string command =
      "unar -q -f -D -o '" + out.string() + "' '" + file.string() + "' >/dev/null 2>&1";
  std::map<std::string, std::string> files;
  std::system(command.c_str());  // what it could not extract is missing, or empty
  if (fs::exists(out)) {
    for (const auto& item : fs::recursive_directory_iterator(out)) {
      if (item.is_regular_file()) {
        files[fs::relative(item.path(), out).string()] = readFile(item.path());
      }
    }
  }
  fs::remove_all(dir);
  return files;
}

std::map<std::string, std::string> oursOf(const std::string& pack, std::size_t cap) {
  std::string error;
  auto archive = platform::openArchiveBytes(pack, error);
  EXPECT_TRUE(archive) << error;
  std::map<std::string, std::string> files;
  if (!archive) return files;
  EXPECT_TRUE(archive->damage.empty()) << archive->damage;
  for (const platform::ArchiveEntry& entry : archive->entries) {
    if (entry.directory) continue;
    platform::EntryData data;
    files[entry.name] =
        platform::readEntry(*archive, entry, cap, data, error) ? data.bytes : "failed: " + error;
  }
  return files;
}

void expectContents(const std::string& pack, const std::map<std::string, std::string>& contents,
                    const std::set<std::string>& unarFails) {
  std::map<std::string, std::string> ours = oursOf(pack);
  EXPECT_EQ(ours.size(), contents.size());
  for (const auto& [name, bytes] : contents) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ours[name].size(), bytes.size()) << ours[name].substr(0, 200);
    EXPECT_TRUE(ours[name] == bytes);
  }
  if (auto theirs = unarOf(pack)) {
    for (const auto& [name, bytes] : contents) {
      if (unarFails.contains(name)) continue;
      SCOPED_TRACE("unar: " + name);
      EXPECT_TRUE((*theirs)[name] == bytes) << (*theirs)[name].size() << " bytes";
    }
  }
}

std::string textLike(std::size_t size, unsigned seed) {
  static const char* kWords[] = {"\x1b[1;33m", "\xdb\xdb\xdb", " art ",   "\r\n", "\xb0\xb1\xb2",
                                 "pack ",      "vorlan ",      "\x1b[0m", "  ",   "GREETS TO "};
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size) out += kWords[random() % 10];
  out.resize(size);
  return out;
}

std::string noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

std::string sound(std::size_t size, int channels) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    std::size_t t = i / static_cast<std::size_t>(channels);
    int c = static_cast<int>(i % static_cast<std::size_t>(channels));
    out[i] = static_cast<char>(128 + (t * (3 + c) % 64) - 32 + (t / 7 % 5));
  }
  return out;
}

}  // namespace archive_test
