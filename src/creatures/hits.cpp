/*
 * Settles hits by comparing node boxes, whichever bodies touched. onCollision feeds the player,
 * applies fireball damage, then takes each enemy, hammers before touch. Zero health marks a hammer
 * spent and an enemy beaten, keeping both out of later tests.
 */
#include "creatures/hits.h"

#include "creatures/energy.h"
#include "game/game.h"

namespace hs {

namespace {

struct Box {
  double left, right, top, bottom;
};

Box box(const Node& n) { return {n.x - n.width / 2, n.x + n.width / 2, n.y - n.height / 2, n.y + n.height / 2}; }

}  // namespace

bool overlaps(const Node& a, const Node& b, double m) {
  Box p = box(a), q = box(b);
  return p.right > q.left - m && p.left < q.right + m && p.bottom > q.top - m && p.top < q.bottom + m;
}

void onCollision(Game& g, const Contact&) {
  if (g.levelRunning != 1) return;
  eatMeat(g);

  Player& p = g.player;
  const Node& man = g.obj(p.obj);

  for (const EnemyShot& f : g.enemyShots) {
    const Node& n = g.obj(f.obj);
    // The shot stays in flight, so each further call while it overlaps costs another point.
    if (n.alpha > 0 && overlaps(man, n, 2)) p.health -= 1;
  }

  for (Enemy& e : g.enemies) {
    Node& en = g.obj(e.obj);
    for (std::size_t k = 0; k < g.hammers.size(); ++k) {
      Hammer& h = g.hammers[k];
      const Node& hn = g.obj(h.obj);
      if (!overlaps(en, hn, 5) || e.health <= 0 || h.health <= 0) continue;
      if (e.look == kSkeletonTrex && hn.y > 240) continue;
      // Splash k belongs to hammer k, so every hammer needs a splash slot.
      BloodSplat& b = g.bloodSplats[k];
      Node& bn = g.obj(b.obj);
      bn.x = hn.x;
      bn.y = hn.y;
      b.count = 1;
      e.health -= h.health;
      h.health = 0;
      g.audio.play(e.look == kTrex || e.look == kSkeletonTrex ? g.sounds.bossHitSound : g.sounds.hitSound);
      if (e.health < 1) {
        en.yScale = -en.yScale;
        e.upsidedown = 1;
      }
      if (e.look == kTrex) e.bosshit = 1;
    }
    // Tested after the hammers, so an enemy beaten in this pass does no harm.
    if (e.health > 0 && overlaps(man, en, 2)) p.health -= 1;
  }
}

}  // namespace hs
