#pragma once
// Enemies: movement by mode, turning, deaths, and the shared animation.

#include "platform/scene.h"

namespace hs {

struct Game;

struct Enemy {
  NodeId obj;
  int upsidedown = 0;
  double health = 1;
  int look = 6;
  int fly = 0;
  double way = -1;
  double lastx = 0;
  int bosshit = 0;
  int shoots = 0;
  int shoot1timer = 5;
};

void checkEnemys(Game& g);
void updateenemy1sanimation(Game& g);

}  // namespace hs
