#include "player/controls.h"

#include "app/game.h"

namespace hs {

void onTouch(Game&, const InputEvent&) {}
void onKeyGameplay(Game&, const InputEvent&) {}

void placeControls(Game& g) {
  // Layout 1 moves the run controls 45 left and jump and throw 45 right.
  const double shift = g.controlLayout == 1 ? 45 : 0;
  struct Place {
    NodeId id;
    double x;
  };
  const Place places[] = {{g.rightButton, 120 - shift}, {g.leftButton, 40 - shift}, {g.jumpButton, 440 + shift},
                          {g.throwButton, 340 + shift}};
  for (const Place& p : places) {
    Node& n = g.obj(p.id);
    n.x = p.x;
    n.y = 280;
    n.alpha = 0.3;
  }
}

}  // namespace hs
