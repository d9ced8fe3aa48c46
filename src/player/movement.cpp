/*
 * Gives the movement, water and jump calls empty bodies that change nothing.
 */
#include "app/game.h"
#include "player/player.h"

namespace hs {

void movePlayer1(Game&) {}
void checkWater(Game&) {}
void startJump(Game&) {}
void cutJump(Game&) {}

}  // namespace hs
