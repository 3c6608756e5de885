// Throughput of the ANSI/Avatar interpreter at delay 1 (no waiting), over
// about 1 MB of generated art that mixes SGR changes, cursor moves, block
// characters and Avatar repeats, drawn into the 25-line view's window so
// that every line scrolls. Also the whole render tool road (reading lines,
// drawing a tall window, rasterising and writing a PNG) on 100 KB of art.
// Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "generated_art.h"
#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/machine.h"
#include "viewer/render/engine.h"
#include "viewer/render/pictures/art_render.h"
#include "viewer/render/screens/art_feed.h"

namespace {

const std::string& megabyteOfArt() {
  static const std::string art = vorlan_bench::generatedAvatarArt(1 << 20);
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
  static const std::string art = vorlan_bench::generatedAvatarArt(100 * 1024);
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
