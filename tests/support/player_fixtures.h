#pragma once
// A playing caveman on a small level, for the movement, camera and control tests.

#include <string>
#include <vector>

#include "game/game.h"
#include "support/harness.h"

namespace hs::test {

/// Started game with level 1 = `d`, entered as if its button had been tapped: the
/// next frame loads it, and its camera step then moves the world so that the
/// caveman stands in the band.
inline void playLevel(Harness& h, const LevelDescription& d) {
  h.start();
  h.setLevel(1, d);
  h.enterLevel(1);
}

/// Ticks until the caveman stands still on something (at most `limit` ticks).
inline void settle(Harness& h, int limit = 120) {
  for (int i = 0; i < limit; ++i) {
    h.tick();
    Vec2 v = h.g().physics.velocity(h.g().player.obj);
    if (i > 2 && v.x == 0 && v.y == 0) return;
  }
}

/// The physics half of a tick, after h.frame().
inline void step(Harness& h) { h.runner.physics(); }

inline Vec2 manVelocity(Harness& h) { return h.g().physics.velocity(h.g().player.obj); }
inline Node& man(Harness& h) { return h.g().obj(h.g().player.obj); }

/// The flat level with one water block of its own coordinates.
inline LevelDescription flatLevelWithWater(Rect water) {
  LevelDescription d = flatLevel();
  d.waterLayout = {water};
  return d;
}

inline InputEvent keyDown(const char* name) { return InputEvent::keyEvent(name, "down"); }
inline InputEvent keyUp(const char* name) { return InputEvent::keyEvent(name, "up"); }

}  // namespace hs::test
