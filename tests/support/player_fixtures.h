#pragma once
// A playing caveman on a small level, for the movement, camera and control tests.

#include <string>
#include <vector>

#include "app/game.h"
#include "support/harness.h"

namespace hs::test {

/// Lays out the ground, water, platforms, cave and start of `d` over the pools the
/// way a level start does, and leaves the game playing with the level running.
/// The caveman starts at rest at the level's start; the first frame's camera step
/// moves the world so that he stands in the band.
inline void layOutByHand(Harness& h, const LevelDescription& d) {
  Game& g = h.g();
  PhysicsWorld& w = g.physics;
  g.moveEverythingUpDown1 = 0;
  for (std::size_t k = 0; k < g.groundBlocks.size(); ++k) {
    Node& n = g.obj(g.groundBlocks[k]);
    const Rect r = k < d.groundLayout.size() ? d.groundLayout[k] : Rect{};
    n.x = r.x, n.y = r.y, n.width = r.w, n.height = r.h;
    w.addBody(g.groundBlocks[k], BodyDef::staticBody(1, 0.3));
  }
  for (std::size_t k = 0; k < g.waterBlocks.size(); ++k) {
    Node& n = g.obj(g.waterBlocks[k]);
    const Rect r = k < d.waterLayout.size() ? d.waterLayout[k] : Rect{};
    n.x = r.x, n.y = r.y, n.width = r.w, n.height = r.h;
  }
  for (Ledge& l : g.platforms) g.obj(l.obj).x = -3000, g.obj(l.obj).y = -1000;
  for (Item& i : g.items) g.obj(i.obj).x = -3000, g.obj(i.obj).y = -1000;
  for (Hammer& m : g.hammers) g.obj(m.obj).x = -3000, g.obj(m.obj).y = 1000;
  for (Enemy& e : g.enemies) g.obj(e.obj).x = -3000, g.obj(e.obj).y = -1000;
  for (const PlatformPlacement& p : d.platformLayout) {
    Node& n = g.obj(g.platforms[p.slot - 1].obj);
    n.x = p.x, n.y = p.y, n.visible = true;
  }
  g.obj(g.caveExit).x = d.cavePosition.x;
  g.obj(g.caveExit).y = d.cavePosition.y;
  g.energyBar.on = d.energyBarOn;

  Player& p = g.player;
  p.health = 1;
  Node& man = g.obj(p.obj);
  man.x = d.playerStart.x, man.y = d.playerStart.y, man.rotation = 0;
  p.run = 0;
  p.runspeed = 0;
  BodyDef body = BodyDef::dynamicBody(1, 0, true);
  body.cutCorners = true;
  w.removeBody(p.obj);
  w.addBody(p.obj, body);

  g.gameState = kPlaying;
  g.levelRunning = 1;
  g.moveEverythingUpDown1 = d.verticalScroll;
  w.start();
}

/// Started game, level 1 = `d`, entered and laid out, before its first frame.
inline void playLevel(Harness& h, const LevelDescription& d) {
  h.start();
  h.setLevel(1, d);
  h.enterLevel(1);
  layOutByHand(h, d);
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
inline void step(Harness& h) { h.runner->physics(); }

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
