#pragma once
// Enemy fireballs: one shared pool of five. Overflow: a shot with no free slot
// within its shooter's `shoots` is not fired.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

struct Game;

#define HS_ENEMY_SHOT_FIELDS(X) \
  X(double, p1x, 0)             \
  X(double, p1y, 0)             \
  X(double, speed, 5)

struct EnemyShot {
  NodeId obj;  // alpha 0: free, 1: in flight
  HS_RECORD_FIELDS(HS_ENEMY_SHOT_FIELDS)
};

void updateEnemyshoot1s(Game& g);

}  // namespace hs
