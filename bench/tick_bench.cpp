// A headless tick of the busiest level against its bare physics step, in one run:
// level 19's recorded play-through, each tick timed whole (input, onFrame, the
// step, the collisions) and its physics step alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/replay.h"
#include "creatures/hits.h"
#include "support/harness.h"
#include "world/level_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Steps the physics by hand where BM_ReplayTick calls feed.finish, so that the step can be timed
// apart from the frame and the collisions. The counters come from these clock readings, not from
// the benchmark's own time, which also covers the replay feed.
void BM_Level19ReplayTickAgainstStep(benchmark::State& state) {
  const std::string dir = std::string(HS_SOURCE_DIR) + "/levels/";
  hs::LevelReadResult level = hs::readLevelFile(dir + "level19.tmj");
  hs::ReplayRead replay = hs::readReplayFile(dir + "replays/level19.replay");
  if (!level.ok() || !replay.faults.empty()) {
    state.SkipWithError("level 19 or its replay cannot be read");
    return;
  }
  double tickSeconds = 0, stepSeconds = 0;
  long ticks = 0, completed = 0;
  std::vector<hs::Contact> contacts;
  for (auto _ : state) {
    state.PauseTiming();
    hs::test::Harness h;
    h.start();
    h.setLevel(19, level.level);
    h.enterLevel(19);
    hs::Game& g = h.g();
    hs::ReplayFeed feed(replay.replay.events, replay.replay.endTick);
    state.ResumeTiming();
    while (!feed.over()) {
      const std::vector<hs::InputEvent>& due = feed.next();
      const auto t0 = Clock::now();
      h.frame(due);
      const auto t1 = Clock::now();
      // A tick without a physics step, as when the physics is paused, leaves t2 equal to t1 and
      // adds nothing to stepSeconds.
      auto t2 = t1;
      if (feed.steps() && g.physics.running()) {
        contacts.clear();
        g.physics.step(contacts);
        t2 = Clock::now();
        for (const hs::Contact& c : contacts) hs::onCollision(g, c);
      }
      const auto t3 = Clock::now();
      tickSeconds += std::chrono::duration<double>(t3 - t0).count();
      stepSeconds += std::chrono::duration<double>(t2 - t1).count();
      ++ticks;
    }
    // Adds 1 when the play-through left maxlevel above 19; averaged over the iterations, the
    // counter reads 1 only if every run did.
    completed += g.maxlevel > 19;
  }
  // Totals over all iterations: 50 us a tick with 40 us of it in the step gives a tick_per_step of
  // 1.25.
  state.counters["tick_us"] = tickSeconds / ticks * 1e6;
  state.counters["step_us"] = stepSeconds / ticks * 1e6;
  state.counters["tick_per_step"] = tickSeconds / stepSeconds;
  state.counters["completed"] = benchmark::Counter(static_cast<double>(completed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Level19ReplayTickAgainstStep)->Unit(benchmark::kMillisecond);

}  // namespace
