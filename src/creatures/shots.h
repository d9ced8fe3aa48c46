#pragma once
// Enemy fireballs: one shared pool of five. Overflow: a shot with no free slot
// within its shooter's `shoots` is not fired.

#include "platform/scene.h"

namespace hs {

struct Game;

struct EnemyShot {
  NodeId obj;  // alpha 0: free, 1: in flight
  double p1x = 0, p1y = 0;
  double speed = 5;
};

void updateEnemyshoot1s(Game& g);

}  // namespace hs
