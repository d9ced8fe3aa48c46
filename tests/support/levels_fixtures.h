#pragma once
// Level descriptions and body probes for the loader and level-file tests.

#include <string>
#include <vector>

#include "game/game.h"
#include "game/level.h"
#include "support/harness.h"
#include "world/loader.h"

namespace hs::test {

/// A level that uses part of every pool: two ground blocks, one water block,
/// platform slots 2 and 5 (slot 1 left out), two items and three enemies; the
/// rest of every pool is spare.
inline LevelDescription busyLevel() {
  LevelDescription d = flatLevel();
  d.musicTrack = 3;
  d.backdropImage = "images/rockies1.png";
  d.groundTexture = "images/ground1000.png";
  d.topTexture = "images/ground4000.png";
  d.groundLayout = {Rect{400, 301, 800, 38}, Rect{1000, 290, 160, 48}};
  d.waterLayout = {Rect{700, 300, 96, 64}};
  d.platformLayout = {PlatformPlacement{2, 300, 200}, PlatformPlacement{5, 600, 180}};
  d.itemLayout = {Point{250, 250}, Point{500, 240}};
  d.enemySlots[0] = EnemySlot{Rect{600, 255, 70, 51}, 3, 2.5, 0, 2, 2, 0};
  d.enemySlots[1] = EnemySlot{Rect{800, 150, 30, 40}, 1, -1.5, 1, 1, std::nullopt, 0};
  d.enemySlots[2] = EnemySlot{Rect{900, 100, 26, 40}, 10000, 5, 2, 6, std::nullopt, 0};
  for (int k = 3; k < 20; ++k) d.enemySlots[k] = EnemySlot{std::nullopt, 1, -1, 0, 0, std::nullopt, 0};
  d.cavePosition = {1100, 230};
  d.playerStart = {124.5, 262.5};
  return d;
}

/// Makes `d` level n and runs the level start straight away, without a frame: what
/// the loader wrote is then exactly what the tests see (the first frame's camera
/// step would shift the world).
inline void loadNow(Harness& h, int n, const LevelDescription& d) {
  h.setLevel(n, d);
  h.enterLevel(n);
  levelLoad1function(h.g());
}

/// What a body does when the world steps, found by experiment: the adapter does
/// not let the game read a body's settings back.
struct BodyProbe {
  Harness& h;

  void step(int n = 1) {
    std::vector<Contact> began;
    for (int i = 0; i < n; ++i) h.physics.step(began);
  }

  /// Spare enemies share one parking place and push each other about there: move
  /// one out into the open before probing it.
  void isolate(NodeId id, double x) {
    Node& n = h.obj(id);
    n.x = x;
    n.y = -5000;
    step();
  }

  /// A static body ignores a velocity it is given.
  bool dynamic(NodeId id) {
    const double y0 = h.obj(id).y;
    h.physics.setVelocity(id, 0, 60);
    step();
    h.physics.setVelocity(id, 0, 0);
    return h.obj(id).y > y0 + 1;
  }

  /// Gravity pulls a dynamic body that has mass (Box2D 2.4 leaves a body of
  /// density 0 without mass, so gravity does not move it).
  bool falls(NodeId id) {
    const double y0 = h.obj(id).y;
    h.physics.setVelocity(id, 0, 0);
    step(5);
    return h.obj(id).y > y0 + 1;
  }

  /// Mass in kilograms from the speed one known push gives.
  double mass(NodeId id) {
    h.physics.setVelocity(id, 0, 0);
    const Node& n = h.obj(id);
    h.physics.applyForce(id, 60, 0, n.x, n.y);
    step();
    const double vx = h.physics.velocity(id).x / PhysicsWorld::kUnitsPerMetre;
    return 60 * PhysicsWorld::kStep / vx;
  }

  /// Drops a small box onto the body from just above it; a solid body holds it up,
  /// a sensor (or a body without a fixture) lets it fall through.
  bool holdsUp(NodeId id, double dx = 0) {
    const Node& n = h.obj(id);
    NodeId box = h.scene.newImage("images/probe.png", 6, 6, "probe");
    Node& b = h.obj(box);
    b.x = n.x + dx;
    b.y = n.y - n.height / 2 - 4;
    h.physics.addBody(box, BodyDef::dynamicBody(1, 0));
    step(20);
    const bool held = h.obj(box).y < h.obj(id).y;
    h.scene.destroy(box);
    return held;
  }

  /// Height of the body's top surface at `dx` from its centre, by dropping a small
  /// box onto it there.
  double surfaceAt(NodeId id, double dx) {
    const Node& n = h.obj(id);
    NodeId box = h.scene.newImage("images/probe.png", 2, 2, "probe");
    Node& b = h.obj(box);
    b.x = n.x + dx;
    b.y = n.y - n.height / 2 - 2;
    h.physics.addBody(box, BodyDef::dynamicBody(1, 10, true));  // grips a slope
    step(30);
    const double top = h.obj(box).y + 1;
    h.scene.destroy(box);
    return top - h.obj(id).y;
  }
};

}  // namespace hs::test
