// What presenting a frame in the window costs, on SDL's offscreen video
// driver (no display needed): processor time per
// frame for a changed text frame, a blink phase change, an unchanged frame
// and a changed 1024x768 graphics frame. Prints figures; asserts nothing.
//   window_bench [frames]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/raster.h"
#include "platform/display/window/sdl_window.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void report(const char* what, int frames, const std::function<void(int)>& step) {
  double start = cpuSeconds();
  for (int i = 0; i < frames; ++i) step(i);
  double perFrame = (cpuSeconds() - start) / frames;
  std::printf("%-44s %9.1f us/frame\n", what, perFrame * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  if (frames <= 0) frames = 300;
  setenv("SDL_VIDEODRIVER", "dummy", 1);

  platform::Machine m;
  platform::powerOn(m, {});
  std::vector<std::uint8_t> font(4096);
  for (int i = 0; i < 4096; ++i) font[i] = static_cast<std::uint8_t>((i / 16) * 37 + (i % 16) * 11);
  platform::loadUserFont(m, font);
  for (int i = 0; i < 80 * 25; ++i) {
    platform::pokeText(m, 0xB800, i * 2, static_cast<std::uint8_t>('A' + i % 26));
    platform::pokeText(m, 0xB800, i * 2 + 1, static_cast<std::uint8_t>(1 + i % 0x7E));
  }

  std::int64_t now = 0;
  platform::WindowSettings settings;
  settings.width = 960;
  settings.height = 720;
  settings.hidden = true;
  settings.audio = false;
  settings.clock = [&now] { return now; };
  std::string error;
  auto window = platform::WindowFrontEnd::open(settings, error);
  if (!window) {
    std::fprintf(stderr, "window_bench: %s\n", error.c_str());
    return 1;
  }
  m.frontEnd = window.get();
  const std::int64_t frame = 17'000'000;  // each present is due

  std::printf("window front end, 960x720 offscreen window, %d frames each\n", frames);
  platform::setCursorShape(m, 0x20, 0);
  report("rasterise 80x25 text only", frames, [&](int) {
    platform::RasterOptions o;
    volatile auto size = platform::rasterize(platform::captureFrame(m), o).rgb.size();
    (void)size;
  });
  report("present 80x25 text, one row changed", frames, [&](int i) {
    platform::pokeText(m, 0xB800, 0, static_cast<std::uint8_t>(i));
    now += frame;
    window->present(m);
  });
  report("present 80x25 text, every cell changed", frames, [&](int i) {
    for (int c = 0; c < 80 * 25; ++c)
      platform::pokeText(m, 0xB800, c * 2, static_cast<std::uint8_t>(c + i));
    now += frame;
    window->present(m);
  });
  report("present unchanged frame (nothing to do)", frames * 100, [&](int) {
    now += frame;
    window->present(m);
  });
  platform::setCursorShape(m, 6, 7);
  // Half a cursor blink each step.
  report("present cursor blink (its row only)", frames, [&](int) {
    now += platform::kCursorBlinkNanos;
    window->present(m);
  });
  platform::setVideoMode(m, 0x105);
  report("present 1024x768 graphics, all changed", frames / 10 + 1, [&](int i) {
    platform::clearGraphics(m, static_cast<std::uint8_t>(i));
    now += frame;
    window->present(m);
  });
  const auto s = window->stats();
  std::printf("captures %llu, rows rasterised %llu, presents %llu, window rows sent %llu\n",
              static_cast<unsigned long long>(s.captures),
              static_cast<unsigned long long>(s.rowsRasterised),
              static_cast<unsigned long long>(s.presents),
              static_cast<unsigned long long>(s.rowsSent));
  m.frontEnd = nullptr;
  return 0;
}
