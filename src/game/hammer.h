#pragma once
// The records of the caveman's hammers and of the blood splashes where they
// strike; their flight lives in creatures/.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

// health: the damage it deals, 0 once it has hit. onoff: 1 in play with a body, 0 parked.
#define HS_HAMMER_FIELDS(X) \
  X(double, health, 1)      \
  X(int, onoff, 1)

struct Hammer {
  NodeId obj;
  HS_RECORD_FIELDS(HS_HAMMER_FIELDS)
};

// count: 1..5 the frame to show next, 6 idle.
#define HS_BLOOD_SPLAT_FIELDS(X) X(int, count, 6)

struct BloodSplat {
  NodeId obj;
  HS_RECORD_FIELDS(HS_BLOOD_SPLAT_FIELDS)
};

}  // namespace hs
