// Start-up and the idle title screen, headless.
#include <benchmark/benchmark.h>

#include "support/harness.h"

namespace {

void BM_TitleTick(benchmark::State& state) {
  hs::test::Harness h;
  h.start();
  h.ticks(60);  // the banner has slid in: the steady title screen
  for (auto _ : state) h.tick();
}
BENCHMARK(BM_TitleTick);

// Start-up to the end of the first frame (drawing is the device's, measured in the window).
void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    hs::test::Harness h;
    h.start();
    h.frame();
    benchmark::DoNotOptimize(h.g().gameState);
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
