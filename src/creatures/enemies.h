#pragma once
// Enemies: movement by mode, turning, deaths, and the shared animation.

namespace hs {

struct Game;

void checkEnemys(Game& g);
void updateenemy1sanimation(Game& g);

}  // namespace hs
