#pragma once
// Hunger: the energy bar and the meat that refills it.

namespace hs {

struct Game;

void updateEnergybar(Game& g);
/// Every visible piece of meat the caveman touches is eaten: +3 to the bar.
void eatMeat(Game& g);
/// The bar's picture for `health`; nullptr for 0 or less (the image stays).
const char* energyBarImage(int health);

}  // namespace hs
