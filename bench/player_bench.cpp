// The caveman running on the flat level, headless with real physics.
#include <benchmark/benchmark.h>

#include "player/player.h"
#include "support/player_fixtures.h"
#include "world/camera.h"
#include "world/platforms.h"

namespace {

using hs::test::Harness;

// Running back and forth 300 ticks each way stays clear of the cave, and with the
// hunger bar off nothing ends the run.
struct RunningLevel {
  Harness h;
  long ticks = 0;
  const char* held = "right";

  RunningLevel() {
    hs::LevelDescription d = hs::test::flatLevel();
    d.energyBarOn = 0;
    d.platformLayout = {{1, 400, 200}, {2, 700, 230}};
    hs::test::playLevel(h, d);
    h.tick();
    h.tick({hs::test::keyDown(held)});
    h.ticks(30);  // up to full speed
  }

  void tick() {
    if (++ticks % 300 == 0) {
      const char* other = held[0] == 'r' ? "left" : "right";
      h.tick({hs::test::keyUp(held), hs::test::keyDown(other)});
      held = other;
    } else {
      h.tick();
    }
  }
};

void BM_RunningTick(benchmark::State& state) {
  RunningLevel level;
  for (auto _ : state) level.tick();
  if (level.h.g().levelRunning != 1 || level.h.g().gameState != hs::kPlaying) state.SkipWithError("the run ended");
}
BENCHMARK(BM_RunningTick);

// The four per-frame steps of the caveman and the world around him, without the
// physics step: the part of a tick that this code owns. He is moved on by a full
// speed's step each time, so that every call scrolls the world.
void BM_PlayerSteps(benchmark::State& state) {
  RunningLevel level;
  hs::Game& g = level.h.g();
  hs::Node& man = g.obj(g.player.obj);
  for (auto _ : state) {
    man.x += 8;
    hs::movePlayer1(g);
    hs::checkPlatforms(g);
    hs::checkWater(g);
    hs::checkBackground(g);
  }
  benchmark::DoNotOptimize(g.velX);
}
BENCHMARK(BM_PlayerSteps);

}  // namespace
