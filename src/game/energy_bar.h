#pragma once
// The hunger bar's record and the meat that refills it; hunger lives in creatures/.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

#define HS_ENERGY_BAR_FIELDS(X) \
  X(int, on, 1)                 \
  X(int, health, 15)            \
  X(int, timer, 50)

struct EnergyBar {
  NodeId obj;
  HS_RECORD_FIELDS(HS_ENERGY_BAR_FIELDS)
};

struct Item {  // a piece of meat
  NodeId obj;
};

}  // namespace hs
