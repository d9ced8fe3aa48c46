// The menu screens: a level-select frame reads the store and re-gives ten images
// every frame; the pause menu's way out re-makes thirteen buttons.
#include <benchmark/benchmark.h>

#include "app/frame.h"
#include "menus/screens.h"
#include "support/menus_fixtures.h"

namespace {

using namespace hs;
using namespace hs::test;

// The screen work alone, without the physics step behind the menus.
void BM_LevelSelectFrame(benchmark::State& state) {
  Harness h({{"a", 13}});
  walkTo(h, kLevelSelect2, 2);
  for (auto _ : state) onFrame(h.g());
}
BENCHMARK(BM_LevelSelectFrame);

void BM_TitleFrame(benchmark::State& state) {
  Harness h;
  toTitle(h);
  for (auto _ : state) onFrame(h.g());
}
BENCHMARK(BM_TitleFrame);

// Menu button to the world select and back into the level: remove and add the
// world and level buttons once each way.
void BM_PauseMenuRoundTrip(benchmark::State& state) {
  Harness h;
  walkTo(h, kPaused);
  Game& g = h.g();
  for (auto _ : state) {
    addWorldScreen(g);
    addLevelScreen(g);
    removeWorldScreen(g);
    removeLevelScreen(g);
  }
}
BENCHMARK(BM_PauseMenuRoundTrip);

}  // namespace
