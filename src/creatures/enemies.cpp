#include "creatures/enemies.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace hs {
namespace {

// setImage copies the path into a string; skipping a swap to the picture already
// shown (with the same wrap) keeps the per-frame animation free of allocations.
void showImage(Game& g, NodeId id, const char* path) {
  const Node& n = g.obj(id);
  if (n.image == path && n.repeat == g.scene.textureRepeat()) return;
  g.scene.setImage(id, path);
}

// A walker whose last step was undone by a wall or a body it cannot shove. Box2D
// pushes a box that was placed into a wall only part of the way out per step, so
// an undone step almost never lands on exactly the old x: measured, the second
// step into a wall keeps at most 0.26 of its length, while shoving an enemy of
// the same size keeps exactly half. Less than 0.4 of a step counts as blocked.
// Positions pass through Box2D's floats, so a walker standing still (`way` 0)
// may come back a few millionths off; it still turns on every step.
bool blocked(double x, double lastx, double way) { return std::abs(x - lastx) < std::max(0.4 * std::abs(way), 1e-4); }

// The picture of a kind for the counter value, or nullptr where its row lists none.
const char* rowImage(int look, int c) {
  switch (look) {
    case kRaptor:
      return c == 1 || c == 8 ? "images/6RaptorL1.png"
             : c == 4         ? "images/6RaptorL2.png"
             : c == 12        ? "images/6RaptorL3.png"
                              : nullptr;
    case kPterodactyl:
      return c == 1 || c == 10 ? "images/6pt1L.png" : c == 6 || c == 14 ? "images/6pt2L.png" : nullptr;
    case kTriceratops:
      return c == 1              ? "images/triceritops1L.png"
             : c == 4 || c == 12 ? "images/triceritops2L.png"
             : c == 8            ? "images/triceritops3L.png"
                                 : nullptr;
    case kWasp:
      return c == 1 || c == 8 ? "images/wasp1L.png" : c == 4 || c == 12 ? "images/wasp2L.png" : nullptr;
    case kBrontosaurus:
      return c == 1              ? "images/brontoL1.png"
             : c == 4 || c == 12 ? "images/brontoL2.png"
             : c == 8            ? "images/brontoL3.png"
                                 : nullptr;
    case kFish:
      return c == 1 || c == 8 ? "images/fish1L.png"
             : c == 4         ? "images/fish2L.png"
             : c == 12        ? "images/fish3L.png"
                              : nullptr;
    case kTrex:
      return c == 1 || c == 9 ? "images/TRexL2.png"
             : c == 5         ? "images/TRexL1.png"
             : c == 13        ? "images/TRexL3.png"
                              : nullptr;
    case kMeltingTrex:
      switch (c) {
        case 1:
          return "images/TRexL1Melt1.png";
        case 3:
          return "images/TRexL1Melt2.png";
        case 5:
          return "images/TRexL1Melt3.png";
        case 7:
          return "images/TRexL1Melt4.png";
        case 9:
          return "images/TRexL1Melt5.png";
        case 11:
          return "images/TRexL1Melt6.png";
        case 12:
          return "images/TRexL1Melt7.png";
        case 13:
          return "images/TRexL1Melt8.png";
        case 14:
          return "images/TRexL1Melt9.png";
        case 15:
          return "images/TRexL1Melt10.png";
        default:
          return nullptr;
      }
    case kLook11:
      return (c >= 3 && c <= 4) || (c >= 7 && c <= 8) ? "images/enemy11b.png" : "images/enemy11a.png";
    case kLook12:
      return c <= 8 && c % 2 == 0 ? "images/enemy12b.png" : "images/enemy12a.png";
    case kLook13:
      return "images/enemy13.png";
    case kLook14:
      return "images/enemy14.png";
    default:
      return nullptr;
  }
}

bool windowedLook(int look) { return (look >= kRaptor && look <= kFish) || (look >= kLook11 && look <= kLook14); }

}  // namespace

void checkEnemys(Game& g) {
  for (Enemy& e : g.enemies) {
    Node& n = g.obj(e.obj);

    if (e.fly == 3) {
      g.physics.setVelocity(e.obj, 0, -15);
      if (n.x > 0 && n.x < 500 && n.y > -30 && n.y < 340) n.y += e.way;
    }
    if (e.fly == 2) {
      n.y += e.way;
      if (e.health > 0 && (n.y > 350 || n.y < -50)) n.y = -50;
      continue;
    }

    if (e.fly == 1 && e.health > 0) g.physics.setVelocity(e.obj, 0, -15);

    if (n.x > -60 && n.x < 600 && n.y > 0 && n.y < 340 && e.health > 0 && e.fly != 3) {
      if (blocked(n.x, e.lastx, e.way)) {
        e.way = -e.way;
        n.xScale = -n.xScale;
      }
      e.lastx = n.x;
      Vec2 v = g.physics.velocity(e.obj);
      g.velX = v.x;
      g.velY = v.y;
      g.physics.setVelocity(e.obj, 0, v.y);
      n.x += e.way;
      if (e.look == kTrex && e.bosshit == 1) {
        e.bosshit = 0;
        e.lastx = n.x;
      }
    }

    if (e.health < 1) {
      n.y += 5;
      if (e.health > -10) {
        g.audio.play(g.sounds.dieSound);
        e.health = -10;
        g.physics.removeBody(e.obj);
        if (e.look == kSkeletonTrex) g.audio.play(g.sounds.trexDieSound);
      }
    }
  }
  updateenemy1sanimation(g);
}

void updateenemy1sanimation(Game& g) {
  if (++g.enemy1animator > 16) g.enemy1animator = 1;

  for (Enemy& e : g.enemies) {
    Node& n = g.obj(e.obj);
    n.texScaleX = 1;
    n.texScaleY = 1;
    if (e.health <= 0) continue;
    const int c = g.enemy1animator;

    if (e.look == kFlame) {
      g.scene.setTextureRepeat(true);
      showImage(g, e.obj, c % 3 == 0 ? "images/fire3.png" : "images/fire2.png");
      // A rectangle of no size draws nothing; 16/0 would only poison the fill.
      if (n.width > 0 && n.height > 0) {
        n.texScaleX = 16 / n.width;
        n.texScaleY = 16 / n.height;
      }
      g.scene.setTextureRepeat(false);
    } else if (e.look == kTrex || e.look == kMeltingTrex) {
      if (const char* img = rowImage(e.look, c)) showImage(g, e.obj, img);
    } else if (e.look == kSkeletonTrex) {
      if (c == 1) {
        showImage(g, e.obj, "images/TRexskeletonL2.png");
        g.enemy1animator = 13;
      } else if (c < 13) {
        showImage(g, e.obj, "images/TRexskeletonL1.png");
      }
    } else if (windowedLook(e.look)) {
      bool inWindow = n.x > -50 && n.x < 586 && n.y > -50 && n.y < 340;
      if (inWindow || c == 1)
        if (const char* img = rowImage(e.look, c)) showImage(g, e.obj, img);
    }
  }
}

}  // namespace hs
