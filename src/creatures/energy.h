#pragma once
// Hunger: the energy bar and the meat that refills it.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

struct Game;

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

void updateEnergybar(Game& g);
/// Every visible piece of meat the caveman touches is eaten: +3 to the bar.
void eatMeat(Game& g);
/// The bar's picture for `health`; nullptr for 0 or less (the image stays).
const char* energyBarImage(int health);

}  // namespace hs
