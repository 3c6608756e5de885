// Figures for file viewing: a 200-line art file shown at delay 1 in the
// 25-line view and in the overview (against the interpreter alone), and the
// scroll-back review opening a 100 MB file. Time on the virtual clock costs
// nothing here: only the work is measured.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/video_bios.h"
#include "viewer/render/engine.h"
#include "viewer/render/views/file_view.h"

namespace {

namespace fs = std::filesystem;

// 200 lines of colourful block art, about 80 cells each.
std::string artFile() {
  std::string art;
  std::mt19937 random(3);
  for (int line = 0; line < 200; ++line) {
    for (int run = 0; run < 8; ++run) {
      art += "\x1b[" + std::to_string(30 + random() % 8) + ";" + std::to_string(40 + random() % 8) +
             "m";
      for (int i = 0; i < 10; ++i)
        art += static_cast<char>("\xB0\xB1\xB2\xDB\xDC\xDF  "[random() % 8]);
    }
    art += "\r\n";
  }
  return art;
}

struct Fresh {
  platform::Machine machine;
  vorlan::Engine engine{machine};
  Fresh() {
    platform::powerOn(machine, {});
    vorlan::initScreen(engine);
    vorlan::createScrollback(engine.scrollback, 1000);
    engine.settings.scrollbackCapacity = 1000;
    vorlan::setWindow(machine, engine.screen, -1, 1, 1, 80, 25);
    engine.settings.viewingActive = 1;
  }
};

// Median milliseconds of `runs` runs, each on a fresh machine. A view ends
// where it would wait for a key no one can press.
double timeIt(int runs, const std::function<void(Fresh&)>& prepare,
              const std::function<void(Fresh&)>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    Fresh f;
    if (prepare) prepare(f);
    auto start = std::chrono::steady_clock::now();
    try {
      work(f);
    } catch (const platform::ProgramEnd&) {
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("vorlan-view-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  const std::string art = artFile();
  { std::ofstream("ART.ANS", std::ios::binary) << art; }

  double interpreter = timeIt(21, nullptr, [&](Fresh& f) {
    vorlan::setWindow(f.machine, f.engine.screen, 0, 1, 1, 80, 24);
    vorlan::feedText(f.engine, "\x0C");
    vorlan::feedText(f.engine, art);
  });
  double view25 = timeIt(21, nullptr, [](Fresh& f) { vorlan::viewFile(f.engine, "ART.ANS"); });
  double view50 = timeIt(
      21,
      [](Fresh& f) {
        f.engine.settings.viewMode = vorlan::ViewMode::Lines50;
        vorlan::setTextRows(f.machine, 50);
      },
      [](Fresh& f) { vorlan::viewFile(f.engine, "ART.ANS"); });
  double overview = timeIt(
      21, [](Fresh& f) { f.engine.settings.viewMode = vorlan::ViewMode::Vga; },
      [](Fresh& f) { vorlan::viewFile(f.engine, "ART.ANS"); });

  std::printf("200-line art file (%zu bytes), delay 1, median of 21 runs:\n", art.size());
  std::printf("  interpreter alone (feedText)     %8.2f ms\n", interpreter);
  std::printf("  25-line view up to the prompt    %8.2f ms\n", view25);
  std::printf("  50-line view up to the prompt    %8.2f ms\n", view50);
  std::printf("  640x480 overview up to the prompt %7.2f ms\n", overview);

  // 100 MB of binary junk (no Ctrl-Z) with a line end now and then.
  {
    std::ofstream big("BIG.BIN", std::ios::binary);
    std::mt19937 random(5);
    std::string block(1 << 20, '\0');
    for (int mb = 0; mb < 100; ++mb) {
      for (std::size_t i = 0; i < block.size(); ++i) {
        char b = static_cast<char>(random());
        block[i] = b == '\x1A' ? '\x1B' : b;
      }
      big.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  auto reviewSetup = [](Fresh& f) { f.engine.settings.scrollbackFrames = 1000; };
  double reviewOpen =
      timeIt(5, reviewSetup, [](Fresh& f) { vorlan::viewFile(f.engine, "BIG.BIN"); });
  double reviewDown = timeIt(
      5,
      [&](Fresh& f) {
        reviewSetup(f);
        for (int i = 0; i < 15; ++i) platform::pushKey(f.machine, *platform::keyFromName("Down"));
      },
      [](Fresh& f) { vorlan::viewFile(f.engine, "BIG.BIN"); });
  std::printf("scroll-back review of a 100 MB binary file, median of 5 runs:\n");
  std::printf("  open and first page              %8.2f ms\n", reviewOpen);
  std::printf("  open, first page and 15 x Down   %8.2f ms\n", reviewDown);

  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
