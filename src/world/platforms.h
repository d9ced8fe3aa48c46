#pragma once
// Camera scrolling and the one-way platforms.

#include "platform/scene.h"

namespace hs {

struct Game;

struct Ledge {  // a one-way platform
  NodeId obj;
  int physon = 0;  // 1 while it has its body
};

void moveEverythingDown(Game& g);
void moveEverythingUp(Game& g);
void moveEverythingLeft(Game& g);
void moveEverythingRight(Game& g);
void checkPlatforms(Game& g);
void checkBackground(Game& g);

}  // namespace hs
