#pragma once
// An enemy fireball's record; their flight lives in creatures/.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

#define HS_ENEMY_SHOT_FIELDS(X) \
  X(double, p1x, 0)             \
  X(double, p1y, 0)             \
  X(double, speed, 5)

struct EnemyShot {
  NodeId obj;  // alpha 0: free, 1: in flight
  HS_RECORD_FIELDS(HS_ENEMY_SHOT_FIELDS)
};

}  // namespace hs
