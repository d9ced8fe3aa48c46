#pragma once
// The caveman's hammers, every hit test, and the blood splashes.

#include "platform/physics.h"
#include "platform/scene.h"

namespace hs {

struct Game;

struct Hammer {
  NodeId obj;
  double health = 1;  // damage it deals; 0 once it has hit
  int onoff = 1;      // 1 in play with a body, 0 parked
};

struct BloodSplat {
  NodeId obj;
  int count = 6;  // 1..5 frame to show next, 6 idle
};

void checkWeapons(Game& g);
void onCollision(Game& g, const Contact& contact);
void updateExplode1s(Game& g);

}  // namespace hs
