/*
 * Drains hunger over time and refills it from meat, both through the health count of one shared
 * bar. updateEnergybar takes points off and zeroes the player's health when none remain; eatMeat,
 * run from the collision handler, adds them. Both redraw the bar through energyBarImage.
 */
#include "creatures/energy.h"

#include "creatures/hits.h"
#include "game/game.h"

namespace hs {

void updateEnergybar(Game& g) {
  EnergyBar& bar = g.energyBar;
  Node& n = g.obj(bar.obj);
  if (bar.on == 1) {
    n.visible = true;
    // Counts 49 down to 0 and fires at -1, so a point goes every 51 calls.
    if (--bar.timer < 0) {
      bar.timer = 50;
      --bar.health;
      if (const char* img = energyBarImage(bar.health)) g.scene.setImage(bar.obj, img);
    }
    if (bar.health < 1) g.player.health = 0;
  }
  if (bar.on == 0 || bar.health <= 0) n.visible = false;
}

void eatMeat(Game& g) {
  const Node& man = g.obj(g.player.obj);
  for (Item& it : g.items) {
    Node& n = g.obj(it.obj);
    if (!n.visible || !overlaps(man, n, 2)) continue;
    n.visible = false;
    // No cap here: 15 becomes 18, still drawn as 15, and the surplus delays the drain.
    g.energyBar.health += 3;
    if (const char* img = energyBarImage(g.energyBar.health)) g.scene.setImage(g.energyBar.obj, img);
    g.audio.play(g.sounds.foodSound);
  }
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
