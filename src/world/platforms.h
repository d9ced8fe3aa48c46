#pragma once
// The one-way platforms: solid only while the caveman is above them.

namespace hs {

struct Game;

void checkPlatforms(Game& g);

}  // namespace hs
