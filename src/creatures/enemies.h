#pragma once
// Enemies: movement by mode, turning, deaths, and the shared animation.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

struct Game;

/// The enemy kinds, as the field `look` holds them (10 is no kind).
enum Look : int {
  kRaptor = 0,
  kPterodactyl = 1,
  kTriceratops = 2,
  kWasp = 3,
  kBrontosaurus = 4,
  kFish = 5,
  kFlame = 6,
  kTrex = 7,
  kMeltingTrex = 8,
  kSkeletonTrex = 9,
  kLook11 = 11,
  kLook12 = 12,
  kLook13 = 13,
  kLook14 = 14,
};

#define HS_ENEMY_FIELDS(X) \
  X(int, upsidedown, 0)    \
  X(double, health, 1)     \
  X(int, look, kFlame)     \
  X(int, fly, 0)           \
  X(double, way, -1)       \
  X(double, lastx, 0)      \
  X(int, bosshit, 0)       \
  X(int, shoots, 0)        \
  X(int, shoot1timer, 5)

struct Enemy {
  NodeId obj;
  HS_RECORD_FIELDS(HS_ENEMY_FIELDS)
};

void checkEnemys(Game& g);
void updateenemy1sanimation(Game& g);

}  // namespace hs
