#pragma once
// The caveman: his record, movement, water and jumps.

#include "platform/scene.h"

namespace hs {

struct Game;

struct Player {
  NodeId obj;
  int run = 0;          // held run control: 1 right, -1 left, 0 none
  int wasrun = 1;       // facing: 1 right, -1 left (mirrored)
  double runspeed = 0;  // drive force of this frame
  int runtimer = 0;     // running and swimming animation counter
  double jump = 0;
  double maxjump = -270;
  double maxspeed = 250;
  int iceon = 0;
  int inwater = 0;   // 0 dry, 1 in water, 2 only inside checkWater
  int attackon = 0;  // throw countdown
  int powerup = 1;
  int health = 1;  // 1 alive, below 1 dead, -10 once the death sound played
};

void movePlayer1(Game& g);
void checkWater(Game& g);
void startJump(Game& g);
void cutJump(Game& g);

}  // namespace hs
