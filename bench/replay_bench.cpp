// Level replays played whole, headless, as the game plays them: the cost of one
// tick of real play (hammers spinning, enemies walking, the world scrolling),
// per level. The per_tick counter is the time of one tick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/replay.h"
#include "support/harness.h"
#include "world/loader.h"

namespace {

void BM_ReplayTick(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.replay", level);
  const hs::ReplayRead r = hs::readReplayFile(std::string(HS_SOURCE_DIR) + "/levels/replays/" + name);
  if (!r.faults.empty() || r.replay.endTick < 1) {
    state.SkipWithError(r.faults.empty() ? "the replay has no end" : r.faults.front().c_str());
    return;
  }
  const hs::Replay& replay = r.replay;
  long ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto h = std::make_unique<hs::test::Harness>();
    hs::readLevels(h->g(), std::string(HS_SOURCE_DIR) + "/levels");
    h->start();
    h->enterLevel(level);
    state.ResumeTiming();
    hs::ReplayFeed feed(replay.events, replay.endTick);
    while (!feed.over()) {
      h->frame(feed.next());
      feed.finish(h->runner);
    }
    ticks += replay.endTick;
    state.PauseTiming();
    if (h->g().gameState != hs::kStageComplete) state.SkipWithError("the replay did not complete its level here");
    h.reset();
    state.ResumeTiming();
  }
  state.counters["per_tick"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayTick)->DenseRange(1, 30)->Unit(benchmark::kMillisecond);

}  // namespace
