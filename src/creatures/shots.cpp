#include "creatures/shots.h"

#include "app/game.h"

namespace hs {

void updateEnemyshoot1s(Game&) {}

}  // namespace hs
