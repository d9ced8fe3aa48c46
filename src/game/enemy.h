#pragma once
// An enemy's record and the kinds it can take; their movement lives in creatures/.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

/// The enemy kinds, as the field `look` holds them (10 is no kind).
enum Look : int {
  kRaptor = 0,
  kPterodactyl = 1,
  kTriceratops = 2,
  kWasp = 3,
  kBrontosaurus = 4,
  kFish = 5,
  kFlame = 6,
  kTrex = 7,
  kMeltingTrex = 8,
  kSkeletonTrex = 9,
  kLook11 = 11,
  kLook12 = 12,
  kLook13 = 13,
  kLook14 = 14,
};

#define HS_ENEMY_FIELDS(X) \
  X(int, upsidedown, 0)    \
  X(double, health, 1)     \
  X(int, look, kFlame)     \
  X(int, fly, 0)           \
  X(double, way, -1)       \
  X(double, lastx, 0)      \
  X(int, bosshit, 0)       \
  X(int, shoots, 0)        \
  X(int, shoot1timer, 5)

struct Enemy {
  NodeId obj;
  HS_RECORD_FIELDS(HS_ENEMY_FIELDS)
};

}  // namespace hs
