#pragma once
// The caveman: movement, water and jumps (his record is game/player.h).

namespace hs {

struct Game;

void movePlayer1(Game& g);
void checkWater(Game& g);
void startJump(Game& g);
void cutJump(Game& g);

}  // namespace hs
