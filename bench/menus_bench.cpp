// The menu screens: a level-select frame reads the store and re-gives ten images
// every frame; the pause menu's way out re-makes thirteen buttons.
#include <benchmark/benchmark.h>

#include "app/frame.h"
#include "menus/focus.h"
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

// The keys' focus: the runner settles it after every frame, and an arrow walks the
// level select's eleven buttons.
void BM_FocusSettle(benchmark::State& state) {
  Harness h({{"a", 13}});
  walkTo(h, kLevelSelect2, 2);
  MenuFocus f;
  for (auto _ : state) settleFocus(h.g(), f);
}
BENCHMARK(BM_FocusSettle);

void BM_FocusArrow(benchmark::State& state) {
  Harness h({{"a", 13}});
  walkTo(h, kLevelSelect2, 2);
  MenuFocus f;
  const InputEvent right = InputEvent::keyEvent("right", "down"), left = InputEvent::keyEvent("left", "down");
  for (auto _ : state) {
    onKeyFocus(h.g(), f, right);
    onKeyFocus(h.g(), f, left);
  }
}
BENCHMARK(BM_FocusArrow);

}  // namespace
