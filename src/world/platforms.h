#pragma once
// The one-way platforms: solid only while the caveman is above them.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

struct Game;

// physon: 1 while it has its body.
#define HS_LEDGE_FIELDS(X) X(int, physon, 0)

struct Ledge {  // a one-way platform
  NodeId obj;
  HS_RECORD_FIELDS(HS_LEDGE_FIELDS)
};

void checkPlatforms(Game& g);

}  // namespace hs
