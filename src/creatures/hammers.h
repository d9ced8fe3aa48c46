#pragma once
// The caveman's hammers and the blood splashes where they strike.

namespace hs {

struct Game;

void checkWeapons(Game& g);
void updateExplode1s(Game& g);

}  // namespace hs
