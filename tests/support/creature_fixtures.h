#pragma once
// A level for the creature tests, laid out by the real level start: a long floor
// whose top is at y 282, the caveman standing still at (220, 262.5) inside the
// scroll band (so the first frame scrolls nothing), no music, and helpers to put
// enemies, walls and meat into the description before it is entered.

#include <string>

#include "creatures/hits.h"
#include "support/harness.h"

namespace hs::test {

struct EnemySpec {
  double x = 400, y = 256.5;  // a 51-high walker standing on the floor
  double w = 70, h = 51;
  int look = kRaptor;
  int fly = 0;
  double way = -1;
  double health = 1;
  int shoots = 0;
  int fixedHazard = 0;
};

struct CreatureLevel {
  static constexpr double kFloorTop = 282;

  Harness h;
  LevelDescription d = flatLevel();

  CreatureLevel() {
    h.start();
    d.musicTrack = 0;
    d.playerStart = {220, kFloorTop - 19.5};
  }

  Game& g() { return h.g(); }
  Node& obj(NodeId id) { return h.obj(id); }
  Enemy& enemy(int k) { return h.g().enemies[k - 1]; }
  Node& enemyObj(int k) { return h.obj(h.g().enemies[k - 1].obj); }
  Hammer& hammer(int k) { return h.g().hammers[k - 1]; }
  Node& hammerObj(int k) { return h.obj(h.g().hammers[k - 1].obj); }
  Node& shotObj(int k) { return h.obj(h.g().enemyShots[k - 1].obj); }
  Node& itemObj(int k) { return h.obj(h.g().items[k - 1].obj); }
  Node& man() { return h.obj(h.g().player.obj); }

  /// Enemy slot k (1..20) of the description, placed.
  void enemy(int k, const EnemySpec& s) {
    EnemySlot& e = d.enemySlots[k - 1];
    e.placement = Rect{s.x, s.y, s.w, s.h};
    e.health = s.health;
    e.way = s.way;
    e.fly = s.fly;
    e.look = s.look;
    if (s.shoots > 0) e.shoots = s.shoots;
    e.fixedHazard = s.fixedHazard;
  }

  /// A ground block standing on the floor with its left face at x `left`.
  void wall(double left, double height = 100, double width = 20) {
    d.groundLayout.push_back(Rect{left + width / 2, kFloorTop - height / 2, width, height});
  }

  void meat(double x, double y) { d.itemLayout.push_back(Point{x, y}); }

  /// Enters the level; the next tick loads it and runs its first frame.
  void enter() {
    h.setLevel(1, d);
    h.enterLevel(1);
    h.audio.clear();
  }

  /// Enters the level and runs its load frame.
  void load() {
    enter();
    h.tick();
  }

  int played(const std::string& sound) const {
    int c = 0;
    for (const std::string& s : h.played())
      if (s == sound) ++c;
    return c;
  }
};

}  // namespace hs::test
