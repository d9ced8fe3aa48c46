// Reading a level file and laying a level out over the pools, headless.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/harness.h"
#include "world/level_file.h"
#include "world/loader.h"

namespace {

const std::string kLevel01 = std::string(HS_SOURCE_DIR) + "/levels/level01.tmj";

// Level 1 from its file, or a skipped benchmark saying why not.
bool readLevelOne(benchmark::State& state, hs::LevelDescription& out) {
  hs::LevelReadResult r = hs::readLevelFile(kLevel01);
  if (!r.ok()) {
    state.SkipWithError(r.faults.front().c_str());
    return false;
  }
  out = r.level;
  return true;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parsing and checking level 1 from its text (the file is read once outside).
void BM_ParseLevel01(benchmark::State& state) {
  const std::string text = fileText(kLevel01);
  for (auto _ : state) {
    hs::LevelReadResult r = hs::parseLevel(text, kLevel01);
    benchmark::DoNotOptimize(r.faults.size());
  }
}
BENCHMARK(BM_ParseLevel01)->Unit(benchmark::kMicrosecond);

// The level start of level 1 as a retry runs it: every block re-made, every slot
// parked or placed, every enemy and the caveman on new bodies.
void BM_LoadLevel01(benchmark::State& state) {
  hs::test::Harness h;
  h.start();
  hs::LevelDescription level;
  if (!readLevelOne(state, level)) return;
  h.setLevel(1, level);
  h.enterLevel(1);
  h.tick();
  for (auto _ : state) {
    h.g().levelRunning = 0;
    hs::levelLoad1function(h.g());
    // Loads always have steps between them; without any, Box2D's list of moved
    // bodies would only grow.
    state.PauseTiming();
    h.runner.physics();
    state.ResumeTiming();
  }
  if (h.g().levelRunning != 1) state.SkipWithError("level 1 did not load");
}
BENCHMARK(BM_LoadLevel01)->Unit(benchmark::kMicrosecond);

// A load followed by the physics step that first meets the new bodies: Box2D
// pays for new fixtures in the broad phase of the step after they are made.
void BM_LoadLevel01AndStep(benchmark::State& state) {
  hs::test::Harness h;
  h.start();
  hs::LevelDescription level;
  if (!readLevelOne(state, level)) return;
  h.setLevel(1, level);
  h.enterLevel(1);
  h.tick();
  for (auto _ : state) {
    h.g().levelRunning = 0;
    h.tick();
  }
}
BENCHMARK(BM_LoadLevel01AndStep)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A steady tick of level 1 with the caveman standing at the start (hunger off, so
// he never starves and reloads); the spare enemy slots are parked on one spot.
void BM_Level01IdleTick(benchmark::State& state) {
  hs::test::Harness h;
  h.start();
  hs::LevelDescription level;
  if (!readLevelOne(state, level)) return;
  level.energyBarOn = 0;
  h.setLevel(1, level);
  h.enterLevel(1);
  h.ticks(60);
  for (auto _ : state) h.tick();
  if (h.g().levelRunning != 1) state.SkipWithError("the level ended");
}
BENCHMARK(BM_Level01IdleTick)->Unit(benchmark::kMicrosecond);

}  // namespace
