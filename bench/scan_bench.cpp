// What a person waits for when the browser reads a big folder: 3000 art
// files, most ending in a SAUCE record whose title the description column
// shows, a few named by the description file. Prints the median wall time
// of 25 scans next to its goal, and the part the SAUCE titles take; asserts
// nothing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/machine.h"
#include "viewer/shell/directory_scan.h"

namespace {

constexpr int kFiles = 3000;

// A SAUCE block with a title, an author and a group.
std::string sauceBlock(int i) {
  auto field = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  std::string rec = "SAUCE00" + field("Piece number " + std::to_string(i), 35) +
                    field("Artist", 20) + field("Vorlan", 20) + "19950612";
  rec += std::string(4, '\0');
  rec += '\x01';
  rec += '\x01';
  rec += std::string(128 - rec.size(), '\0');
  return "\x1a" + rec;
}

double medianMillis(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < 25; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("scan-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string art(4000, '\xdb');
  std::string description;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.ANS", i);
    std::ofstream(dir / name, std::ios::binary) << art << (i % 10 ? sauceBlock(i) : "");
    if (i < 100) description += std::string(name) + "          1Described\r\n";
  }
  std::ofstream(dir / "dra-view.dsc", std::ios::binary) << description;

  const fs::path before = fs::current_path();
  fs::current_path(dir);
  platform::Machine machine;
  platform::powerOn(machine, {});
  vorlan::ViewerSettings settings;
  settings.startDirectory = dir.string();
  vorlan::FileList list;
  double scan = medianMillis([&] { vorlan::scanDirectory(machine, settings, list); });
  std::vector<std::string> names;
  for (int i = 1; i <= list.entryCount; ++i) names.push_back(list.row(i).name);
  double titles = medianMillis([&] {
    for (const std::string& name : names) vorlan::sauceTitleOf(name);
  });
  fs::current_path(before);

  std::printf("folder: %d entries\n", list.entryCount);
  std::printf("scan the folder:           %6.2f ms (goal < 100 ms)\n", scan);
  std::printf("  of which SAUCE titles:   %6.2f ms\n", titles);
  fs::remove_all(dir);
  return 0;
}
