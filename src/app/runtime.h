#pragma once
// One tick of the game, shared by the window and the headless runner:
// input, onFrame, (draw), one physics step and its collisions.

#include <map>
#include <vector>

#include "menus/focus.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace hs {

struct Game;

class Runner {
 public:
  explicit Runner(Game& g) : g_(g) {}

  /// Delivers the tick's input in arrival order, then runs onFrame.
  void frame(const std::vector<InputEvent>& events);
  /// If the world runs: one step, then onCollision for each contact that began.
  void physics();
  void tick(const std::vector<InputEvent>& events) {
    frame(events);
    physics();
  }
  /// Where the keys' focus stands on the menu screens.
  const MenuFocus& focus() const { return focus_; }

 private:
  void deliver(const InputEvent& e);
  void touch(const InputEvent& e);

  Game& g_;
  std::map<int, NodeId> pressed_;  // finger -> object its touch began on
  std::vector<Contact> contacts_;
  MenuFocus focus_;
};

}  // namespace hs
