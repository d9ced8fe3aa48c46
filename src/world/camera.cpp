#include "world/camera.h"

#include "game/game.h"

namespace hs {
namespace {

// Rows 1 to 10 of the scroll order: every slot, parked ones too, so that a slot a
// later level brings back stands where the world has taken it.
template <typename Shift>
void shiftWorld(Game& g, Shift shift) {
  for (NodeId id : g.groundBlocks) shift(g.obj(id), nullptr);
  for (NodeId id : g.waterBlocks) shift(g.obj(id), nullptr);
  shift(g.obj(g.caveExit), nullptr);
  for (Hammer& h : g.hammers) shift(g.obj(h.obj), nullptr);
  for (BloodSplat& b : g.bloodSplats) shift(g.obj(b.obj), nullptr);
  for (Ledge& l : g.platforms) shift(g.obj(l.obj), nullptr);
  for (Item& i : g.items) shift(g.obj(i.obj), nullptr);
  for (Enemy& e : g.enemies) shift(g.obj(e.obj), &e.lastx);
  for (EnemyShot& s : g.enemyShots) shift(g.obj(s.obj), nullptr);
  for (NodeId id : g.groundTops) shift(g.obj(id), nullptr);
}

void scrollAcross(Game& g, double d, double edge) {
  // An enemy's lastx moves with it, so scrolling never looks like a standstill.
  shiftWorld(g, [d](Node& n, double* lastx) {
    n.x += d;
    if (lastx) *lastx += d;
  });
  g.obj(g.backdrop1).x += d * 0.5;
  g.obj(g.backdrop2).x += d * 0.5;
  g.obj(g.player.obj).x = edge;
  g.scrollDelta = 0;
}

}  // namespace

void moveEverythingDown(Game& g) {
  Node& man = g.obj(g.player.obj);
  const double d = 140 - man.y;
  shiftWorld(g, [d](Node& n, double*) { n.y += d; });
  man.y = 140;
}

void moveEverythingUp(Game& g) {
  Node& man = g.obj(g.player.obj);
  const double d = man.y - 190;
  shiftWorld(g, [d](Node& n, double*) { n.y -= d; });
  man.y = 190;
}

void moveEverythingLeft(Game& g) {
  g.scrollDelta = g.obj(g.player.obj).x - 240;
  scrollAcross(g, -g.scrollDelta, 240);
}

void moveEverythingRight(Game& g) {
  g.scrollDelta = 200 - g.obj(g.player.obj).x;
  scrollAcross(g, g.scrollDelta, 200);
}

void checkBackground(Game& g) {
  // Each test sees what the one before left; for a left backdrop between -350 and
  // -55 the later tests undo the earlier, so the pair always spans -55..535.
  Node& b1 = g.obj(g.backdrop1);
  Node& b2 = g.obj(g.backdrop2);
  if (b1.x < -55) b1.x = b2.x + 590;
  if (b2.x < -55) b2.x = b1.x + 590;
  if (b1.x > 830) b1.x = b2.x - 590;
  if (b2.x > 830) b2.x = b1.x - 590;
}

}  // namespace hs
