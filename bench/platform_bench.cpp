// How long the console primitives take on the platform: the retrace-counted
// delay under the real clock (is a unit still about 0.8 ms?), and the cost of
// writing a full page of text and of scrolling the whole screen.
// Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/machine.h"
#include "viewer/console/console.h"

namespace {

// A unit is 25 horizontal retraces at 31469 per second.
constexpr double kSecondsPerUnit = 25.0 / platform::kRetracePulsesPerSecond;

std::unique_ptr<platform::Machine> machine(bool realClock) {
  auto m = std::make_unique<platform::Machine>();
  platform::powerOn(*m, {});
  if (realClock) platform::useRealClock(*m);
  return m;
}

// One delay of `units` units per call, or `calls` delays of `units` each:
// the viewer waits in short delays between characters, so both shapes matter.
void retraceDelayUnits(benchmark::State& state, int units, int calls) {
  auto owner = machine(true);
  platform::Machine& m = *owner;
  double expected = units * calls * kSecondsPerUnit;
  double measured = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) vorlan::retraceDelay(m, units - 1);
    measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(measured);
  }
  state.counters["expected_s"] = expected;
  state.counters["measured_s"] = measured;
  state.counters["error_pct"] = (measured - expected) / expected * 100.0;
}

void BM_RetraceDelay_1000Units_OneCall(benchmark::State& state) {
  retraceDelayUnits(state, 1000, 1);
}
BENCHMARK(BM_RetraceDelay_1000Units_OneCall)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_RetraceDelay_1000Units_100CallsOf10(benchmark::State& state) {
  retraceDelayUnits(state, 10, 100);
}
BENCHMARK(BM_RetraceDelay_1000Units_100CallsOf10)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_RetraceDelay_1000Units_500CallsOf2(benchmark::State& state) {
  retraceDelayUnits(state, 2, 500);
}
BENCHMARK(BM_RetraceDelay_1000Units_500CallsOf2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

std::string fullPageText() {
  std::string text;
  for (int i = 0; i < 80 * 25; ++i) text += static_cast<char>(0x20 + i % 95);
  return text;
}

// 2000 characters from row 1, column 1: the text wraps down the whole page.
void BM_WriteText_FullPage(benchmark::State& state) {
  auto owner = machine(false);
  platform::Machine& m = *owner;
  std::string text = fullPageText();
  for (auto _ : state) {
    vorlan::writeText(m, text, {1, 1}, 0x1F, 0);
    benchmark::DoNotOptimize(m.video.colourText[0]);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_WriteText_FullPage)->Unit(benchmark::kMicrosecond);

void BM_ScrollBlockUp_FullScreen(benchmark::State& state) {
  auto owner = machine(false);
  platform::Machine& m = *owner;
  vorlan::writeText(m, fullPageText(), {1, 1}, 0x1F, 0);
  for (auto _ : state) {
    vorlan::scrollBlockUp(m, 1, 1, 25, 80, 1);
    benchmark::DoNotOptimize(m.video.colourText[0]);
  }
}
BENCHMARK(BM_ScrollBlockUp_FullScreen)->Unit(benchmark::kMicrosecond);

void BM_ScrollBlockDown_FullScreen(benchmark::State& state) {
  auto owner = machine(false);
  platform::Machine& m = *owner;
  vorlan::writeText(m, fullPageText(), {1, 1}, 0x1F, 0);
  for (auto _ : state) {
    vorlan::scrollBlockDown(m, 1, 1, 25, 80, 1);
    benchmark::DoNotOptimize(m.video.colourText[0]);
  }
}
BENCHMARK(BM_ScrollBlockDown_FullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
