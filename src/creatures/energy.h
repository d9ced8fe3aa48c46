#pragma once
// Hunger: the energy bar and the meat that refills it.

#include "platform/scene.h"

namespace hs {

struct Game;

struct EnergyBar {
  NodeId obj;
  int on = 1;
  int health = 15;
  int timer = 50;
};

struct Item {  // a piece of meat
  NodeId obj;
};

void updateEnergybar(Game& g);
/// The bar's picture for `health`; nullptr for 0 or less (the image stays).
const char* energyBarImage(int health);

}  // namespace hs
