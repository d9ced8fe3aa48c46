// The cost of a busy tick for the creatures: 20 enemies walking between walls and
// animating, 5 fireballs in flight, and the caveman throwing to the left, away
// from the enemies, whenever a hammer is free.

#include <benchmark/benchmark.h>

#include "creatures/enemies.h"
#include "creatures/energy.h"
#include "creatures/hammers.h"
#include "creatures/shots.h"
#include "support/creature_fixtures.h"

namespace hs::test {
namespace {

struct Busy : CreatureLevel {
  Busy() {
    wall(280, 270);
    wall(590, 270);
    // Ten walkers on the floor and ten hovering above them, every kind that walks.
    const int looks[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11};
    for (int k = 1; k <= 10; ++k) {
      const double way = k % 2 ? -1.5 : 2.5;
      enemy(k, {.x = 290 + 28.0 * k, .y = 271, .w = 20, .h = 20, .look = looks[k - 1], .way = way, .health = 1e9});
      enemy(10 + k, {.x = 290 + 28.0 * k,
                     .y = 40 + 12.0 * k,
                     .w = 20,
                     .h = 20,
                     .look = looks[10 - k],
                     .fly = 1,
                     .way = -way,
                     .health = 1e9});
    }
    d.enemySlots[19].shoots = 5;  // tries for a slot every sixth frame, and finds none
    load();
    Game& game = g();
    game.energyBar.health = 1000000;
    game.player.wasrun = -1;
    for (int k = 1; k <= 5; ++k) {
      shotObj(k).alpha = 1;
      shotObj(k).x = 320 + 50 * k;
      shotObj(k).y = 20;
      game.enemyShots[k - 1].p1x = k % 2 ? 0.0005 : -0.0005;
      game.enemyShots[k - 1].p1y = 0;
    }
  }

  int hammersOut() {
    int n = 0;
    for (const Hammer& hm : g().hammers) n += hm.onoff;
    return n;
  }
};

void BM_CreaturesTick(benchmark::State& state) {
  Busy b;
  Game& g = b.g();
  long hammerFrames = 0, frames = 0;
  for (auto _ : state) {
    g.player.attackon = 3;  // as if the throw control were pressed anew every frame
    b.h.tick();
    hammerFrames += b.hammersOut();
    ++frames;
  }
  if (g.player.health != 1 || g.levelRunning != 1) state.SkipWithError("the caveman died; the scene is not busy");
  state.counters["hammersInFlight"] = double(hammerFrames) / double(frames);
}
BENCHMARK(BM_CreaturesTick);

// The creature steps of one frame and one collision event, without the physics
// step: the hammers stay where the last tick left them.
void BM_CreatureSteps(benchmark::State& state) {
  Busy b;
  Game& g = b.g();
  for (int t = 0; t < 8; ++t) {
    g.player.attackon = 3;
    b.h.tick();
  }
  for (auto _ : state) {
    checkWeapons(g);
    checkEnemys(g);
    updateEnemyshoot1s(g);
    updateEnergybar(g);
    updateExplode1s(g);
    onCollision(g, Contact{});
  }
}
BENCHMARK(BM_CreatureSteps);

}  // namespace
}  // namespace hs::test
