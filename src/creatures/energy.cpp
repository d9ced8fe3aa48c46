#include "creatures/energy.h"

#include <cstdio>

#include "app/game.h"

namespace hs {

void updateEnergybar(Game&) {}

std::string energyBarImage(int health) {
  if (health >= 15) return "images/energybar15.png";
  if (health < 1) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "images/energybar%02d.png", health);
  return buf;
}

}  // namespace hs
