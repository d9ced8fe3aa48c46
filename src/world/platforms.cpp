#include "world/platforms.h"

#include "game/game.h"

namespace hs {

void checkPlatforms(Game& g) {
  // The caveman's foot line against the platform's middle line: solid only while
  // he is above it, so he jumps up through and lands on top.
  const double foot = g.obj(g.player.obj).y + 19;
  for (Ledge& l : g.platforms) {
    const double middle = g.obj(l.obj).y;
    if (foot > middle && l.physon == 1) {
      g.physics.removeBody(l.obj);
      l.physon = 0;
    } else if (foot <= middle && l.physon == 0) {
      g.physics.addBody(l.obj, BodyDef::staticBody(1, 0.3));
      l.physon = 1;
    }
  }
}

}  // namespace hs
