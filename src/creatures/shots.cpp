#include "creatures/shots.h"

#include <algorithm>

#include "game/game.h"

namespace hs {
namespace {

// Straight at where the caveman stands, but no faster than `speed` per frame on
// either axis. The halvings are bounded: an infinite offset would never shrink.
void aim(EnemyShot& f, double dx, double dy) {
  for (int i = 0; i < 1100 && (dx > f.speed || dx < -f.speed || dy > f.speed || dy < -f.speed); ++i) {
    dx /= 2;
    dy /= 2;
  }
  f.p1x = dx;
  f.p1y = dy;
}

}  // namespace

void updateEnemyshoot1s(Game& g) {
  const Node& man = g.obj(g.player.obj);
  const int pool = static_cast<int>(g.enemyShots.size());

  for (Enemy& e : g.enemies) {
    const Node& n = g.obj(e.obj);
    if (e.shoots > 0 && n.x > -100 && n.x < 750 && n.y > 0 && n.y < 500 && e.health > 0) {
      // A `shoots` past the pool reaches only as far as the pool.
      const int slots = std::min(e.shoots, pool);
      for (int k = 1; k <= slots; ++k) {
        EnemyShot& f = g.enemyShots[k - 1];
        Node& s = g.obj(f.obj);
        if (s.alpha != 0 || e.shoot1timer >= 0) continue;
        e.shoot1timer = 5;
        s.alpha = 1;
        s.x = n.x;
        s.y = n.y;
        if (e.look == kSkeletonTrex) g.enemy1animator = 2;
        g.audio.play(g.sounds.fireShootSound);
        aim(f, man.x - s.x, man.y - s.y);
      }
    }
    if (e.shoot1timer < 0) e.shoot1timer = 5;
    --e.shoot1timer;
  }

  for (EnemyShot& f : g.enemyShots) {
    Node& s = g.obj(f.obj);
    if (s.alpha <= 0) continue;
    s.rotation += 3 * f.p1x;
    s.x += f.p1x;
    s.y += f.p1y;
    if (s.x < -100 || s.x > 700) s.alpha = 0;
  }
}

}  // namespace hs
