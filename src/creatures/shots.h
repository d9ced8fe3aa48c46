#pragma once
// Enemy fireballs: one shared pool of five. Overflow: a shot with no free slot
// within its shooter's `shoots` is not fired.

namespace hs {

struct Game;

void updateEnemyshoot1s(Game& g);

}  // namespace hs
