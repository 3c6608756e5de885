// Throughput of the ANSI/Avatar interpreter at delay 1 (no waiting), over
// about 1 MB of generated art that mixes SGR changes, cursor moves, block
// characters and Avatar repeats, drawn into the 25-line view's window so
// that every line scrolls. Also the whole render tool road (reading lines,
// drawing a tall window, rasterising and writing a PNG) on 100 KB of art.
// Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/machine.h"
#include "viewer/render/art_feed.h"
#include "viewer/render/art_render.h"
#include "viewer/render/engine.h"

namespace {

// Lines of 80 cells in the manner of scene art: colour changes every few
// cells, shade and block characters, runs drawn with ^Y, the odd ^V ^Y
// pattern, ^V attribute changes and cursor moves.
std::string generateArt(std::size_t bytes) {
  std::mt19937 random(1995);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char blocks[] = "\xb0\xb1\xb2\xdb\xdc\xdf\xdd\xde \xc4\xcd\xb3\xba";
  std::string art;
  art.reserve(bytes + 256);
  while (art.size() < bytes) {
    int col = 0;
    if (pick(8) == 0) art += "\x1b[" + std::to_string(1 + pick(3)) + "C";
    while (col < 78) {
      switch (pick(10)) {
        case 0:
        case 1:
          art += "\x1b[" + std::to_string(pick(2)) + ";" + std::to_string(30 + pick(8)) + ";" +
                 std::to_string(40 + pick(8)) + "m";
          break;
        case 2: {
          int n = 2 + pick(6);
          art += '\x19';
          art += blocks[pick(sizeof blocks - 1)];
          art += static_cast<char>(n);
          col += n;
          break;
        }
        case 3:
          // An attribute byte of the common kind (not 0, 0Dh or 1Ah), so
          // that the art draws as it did before Avatar arguments were taken
          // as stored and the figures stay comparable.
          art += "\x16\x01";
          art += static_cast<char>(0x30 + pick(0x50));
          break;
        case 4:
          if (col < 70) {
            art += "\x16\x19\x03";
            for (int i = 0; i < 3; ++i) art += blocks[pick(sizeof blocks - 1)];
            art += '\x02';
            col += 6;
          }
          break;
        default:
          for (int i = 0; i < 3; ++i) art += blocks[pick(sizeof blocks - 1)];
          col += 3;
      }
    }
    if (pick(16) == 0) art += "\x1b[1A\x1b[1B";
    art += "\r\n";
  }
  return art;
}

const std::string& megabyteOfArt() {
  static const std::string art = generateArt(1 << 20);
  return art;
}

void BM_FeedTextDelay1(benchmark::State& state) {
  const std::string& art = megabyteOfArt();
  platform::Machine machine;
  platform::powerOn(machine, {});
  vorlan::Engine engine(machine);
  vorlan::initScreen(engine);
  engine.settings.delay = 1;
  engine.settings.viewingActive = 1;
  vorlan::setWindow(machine, engine.screen, -1, 1, 1, 80, 24);
  for (auto _ : state) {
    vorlan::feedText(engine, "\f");
    vorlan::feedText(engine, art);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(art.size()));
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(art.size()) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FeedTextDelay1)->Unit(benchmark::kMillisecond);

// Line by line, as the viewer's reading roads feed an Avatar file: the
// line rule outside Avatar codes, their bytes as stored.
void BM_FeedLinesDelay1(benchmark::State& state) {
  const std::string& art = megabyteOfArt();
  platform::Machine machine;
  platform::powerOn(machine, {});
  vorlan::Engine engine(machine);
  vorlan::initScreen(engine);
  vorlan::setWindow(machine, engine.screen, -1, 1, 1, 80, 24);
  for (auto _ : state) {
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(art);
    reader.avatarCodes = true;
    vorlan::feedText(engine, "\f");
    vorlan::feedArt(engine, reader);
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(art.size()) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FeedLinesDelay1)->Unit(benchmark::kMillisecond);

// The render tool's --out road on 100 KB of art in a window tall enough to
// hold it all.
void BM_RenderToolPng100KB(benchmark::State& state) {
  static const std::string art = generateArt(100 * 1024);
  int lines = 0;
  for (char c : art) lines += c == '\n';
  auto path = std::filesystem::temp_directory_path() / "vorlan-interpreter-bench.png";
  for (auto _ : state) {
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(art);
    reader.avatarCodes = true;
    vorlan::RenderedArt rendered = vorlan::renderArt(reader, lines + 1, "");
    std::string problem =
        platform::writePng(path.string(), platform::rasterize(vorlan::artFrame(rendered)));
    if (!problem.empty()) state.SkipWithError(problem.c_str());
  }
  std::filesystem::remove(path);
  state.counters["rows"] = lines + 1;
}
BENCHMARK(BM_RenderToolPng100KB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
