#include "menus/progress.h"

#include "app/game.h"

namespace hs {

void readProgressAtStartup(Game& g) {
  auto a = g.store.get("a");
  // A stored 0 is as good as nothing, and so is anything below 1: level 1 is
  // always open.
  if (!a || *a < 1) {
    if (a) g.console.print("saved progress: highest level " + std::to_string(*a) + " is out of range; using 1");
    g.maxlevel = 1;
    g.store.save({{"a", 1}});
  } else {
    g.maxlevel = static_cast<int>(*a);
  }
}

void readLayoutAtStartup(Game& g) {
  auto z = g.store.get("z");
  if (z && *z != 0 && *z != 1) {
    g.console.print("saved progress: control layout " + std::to_string(*z) + " is neither 0 nor 1; using 0");
    z.reset();
  }
  if (!z) {
    g.controlLayout = 0;
    g.store.save({{"z", 0}});
  } else {
    g.controlLayout = static_cast<int>(*z);
  }
}

void readMaxlevel(Game& g) {
  auto a = g.store.get("a");
  if (a) g.maxlevel = static_cast<int>(*a);
}

void unlockNextLevel(Game& g) {
  readMaxlevel(g);
  if (g.maxlevel <= g.currentLevel) {
    g.maxlevel = g.currentLevel + 1;
    g.store.save({{"a", g.maxlevel}});
  }
}

void saveLayout(Game& g) { g.store.save({{"z", g.controlLayout}}); }

}  // namespace hs
