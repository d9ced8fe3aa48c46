#include "app/game.h"
#include "world/platforms.h"

namespace hs {

void moveEverythingDown(Game&) {}
void moveEverythingUp(Game&) {}
void moveEverythingLeft(Game&) {}
void moveEverythingRight(Game&) {}
void checkPlatforms(Game&) {}
void checkBackground(Game&) {}

}  // namespace hs
