#include "creatures/enemies.h"

#include "app/game.h"

namespace hs {

void checkEnemys(Game& g) { updateenemy1sanimation(g); }
void updateenemy1sanimation(Game&) {}

}  // namespace hs
