// Times what a person waits for: a 1024x768 picture read and drawn by
// showGif, a 65535x65535 interlaced one (goal: given up within a second),
// and one frame of the screen saver at 1024x768. Prints processor time per
// run; asserts nothing.
#include <gif_lib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "graphics/gif_fixture.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "viewer/graphics/screen_saver.h"
#include "viewer/graphics/show_gif.h"
#include "viewer/graphics/svga_kit.h"

namespace {

double cpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int writeOut(GifFileType* gif, const GifByteType* data, int len) {
  static_cast<std::vector<std::uint8_t>*>(gif->UserData)
      ->insert(static_cast<std::vector<std::uint8_t>*>(gif->UserData)->end(), data, data + len);
  return len;
}

// A 256-colour picture like a scanned or rendered one: smooth colour fields
// with fine detail, which compresses about as well as real art does.
std::vector<std::uint8_t> makePicture(int width, int height) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeOut, &error);
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (int i = 0; i < 256; ++i) {
    map->Colors[i].Red = static_cast<GifByteType>(i);
    map->Colors[i].Green = static_cast<GifByteType>((i * 3) & 255);
    map->Colors[i].Blue = static_cast<GifByteType>(255 - i);
  }
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  unsigned noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      double v = 128 + 60 * std::sin(x / 37.0) * std::cos(y / 23.0) + 50 * std::sin((x + y) / 91.0);
      line[x] = static_cast<GifPixelType>(
          std::clamp<int>(static_cast<int>(v) + ((noise >> 16) & 7), 0, 255));
    }
    EGifPutLine(gif, line.data(), width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

void report(const char* what, int runs, const std::function<void()>& run) {
  run();  // warm up
  double best = 1e30, total = 0;
  for (int i = 0; i < runs; ++i) {
    double t0 = cpuMillis();
    run();
    double t = cpuMillis() - t0;
    best = std::min(best, t);
    total += t;
  }
  std::printf("%-48s runs %4d   mean %8.3f ms   best %8.3f ms\n", what, runs, total / runs, best);
}

}  // namespace

int main() {
  auto dir = std::filesystem::temp_directory_path() / "vorlan-gif-bench";
  std::filesystem::create_directories(dir);
  std::string path = (dir / "BIG.GIF").string();
  auto bytes = makePicture(1024, 768);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::printf("1024x768 picture: %zu bytes\n", bytes.size());

  platform::Machine m;
  platform::powerOn(m, {});
  vorlan::SvgaKit kit;
  vorlan::svgaSetMode1024x768(m, kit);
  report("svgaGifInfo + svgaDrawGif, 1024x768 from file", 30, [&] {
    int w = 0, h = 0, n = 0;
    vorlan::GifPalette palette{};
    vorlan::svgaGifInfo(m.disk, path, w, h, n, palette);
    vorlan::svgaDrawGif(m, kit, vorlan::kDrawSet, 0, 0, path);
  });
  report("showGif, 1024x768 (mode sets, palette, key)", 30, [&] {
    platform::pushKey(m, {' ', platform::scan::Space});
    vorlan::showGif(m, kit, path, 5);
  });

  // Every row of its first three passes comes before the last pass's rows.
  auto huge = vorlan_test::makeFlatGif(65535, 65535, true);
  report("svgaDrawGif, 65535x65535 interlaced (goal < 1 s)", 3, [&] {
    vorlan::svgaSetMode1024x768(m, kit);
    vorlan::svgaDrawGifBytes(m, kit, vorlan::kDrawSet, 0, 0, huge);
  });

  vorlan::svgaSetMode1024x768(m, kit);
  vorlan::SaverState state = vorlan::startSaver(m, 1023, 767);
  for (int i = 0; i < 300; ++i) vorlan::saverFrame(m, kit, state);  // a full trail
  report("screen saver frame, 1024x768", 20000, [&] { vorlan::saverFrame(m, kit, state); });
  std::filesystem::remove_all(dir);
  return 0;
}
