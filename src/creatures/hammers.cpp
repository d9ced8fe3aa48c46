#include "creatures/hammers.h"

#include "app/game.h"

namespace hs {

void checkWeapons(Game&) {}
void onCollision(Game&, const Contact&) {}
void updateExplode1s(Game&) {}

}  // namespace hs
