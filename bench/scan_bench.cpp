// What a person waits for when the browser reads a big folder: 3000 art
// files, most ending in a SAUCE record whose title the description column
// shows, a few named by the description file. The whole scan, and the part
// the SAUCE titles take (goal: the scan well under 100 ms, a pause no one
// notices). Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "viewer/shell/directory_scan.h"

namespace {

namespace fs = std::filesystem;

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

// The folder, made once and made the current directory; every tenth file
// has no record and the first hundred are in the description file.
const fs::path& folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("scan-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    const std::string art(4000, '\xdb');
    std::string description;
    for (int i = 0; i < kFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "P%04d.ANS", i);
      std::ofstream(d / name, std::ios::binary) << art << (i % 10 ? sauceBlock(i) : "");
      if (i < 100) description += std::string(name) + "          1Described\r\n";
    }
    std::ofstream(d / "dra-view.dsc", std::ios::binary) << description;
    fs::current_path(d);
    return d;
  }();
  return dir;
}

void BM_ScanThreeThousandFiles(benchmark::State& state) {
  vorlan::ViewerSettings settings;
  settings.startDirectory = folder().string();
  platform::Machine machine;
  platform::powerOn(machine, {});
  vorlan::FileList list;
  for (auto _ : state) vorlan::scanDirectory(machine, settings, list);
  state.counters["entries"] = list.entryCount;
}
BENCHMARK(BM_ScanThreeThousandFiles)->Unit(benchmark::kMillisecond);

void BM_SauceTitlesOfThreeThousandFiles(benchmark::State& state) {
  folder();
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.ANS", i);
    names.emplace_back(name);
  }
  platform::DiskState disk;
  for (auto _ : state)
    for (const std::string& name : names)
      benchmark::DoNotOptimize(vorlan::sauceTitleOf(disk, name));
}
BENCHMARK(BM_SauceTitlesOfThreeThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(folder(), ignored);
  return 0;
}
