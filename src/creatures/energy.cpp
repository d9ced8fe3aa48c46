#include "creatures/energy.h"

#include "app/game.h"

namespace hs {

void updateEnergybar(Game& g) {
  EnergyBar& bar = g.energyBar;
  Node& n = g.obj(bar.obj);
  if (bar.on == 1) {
    n.visible = true;
    if (--bar.timer < 0) {
      bar.timer = 50;
      --bar.health;
      if (const char* img = energyBarImage(bar.health)) g.scene.setImage(bar.obj, img);
    }
    if (bar.health < 1) g.player.health = 0;
  }
  if (bar.on == 0 || bar.health <= 0) n.visible = false;
}

const char* energyBarImage(int health) {
  static constexpr const char* kSteps[] = {
      nullptr,
      "images/energybar01.png",
      "images/energybar02.png",
      "images/energybar03.png",
      "images/energybar04.png",
      "images/energybar05.png",
      "images/energybar06.png",
      "images/energybar07.png",
      "images/energybar08.png",
      "images/energybar09.png",
      "images/energybar10.png",
      "images/energybar11.png",
      "images/energybar12.png",
      "images/energybar13.png",
      "images/energybar14.png",
      "images/energybar15.png",
  };
  if (health >= 15) return kSteps[15];
  if (health < 1) return nullptr;
  return kSteps[health];
}

}  // namespace hs
