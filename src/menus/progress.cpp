#include "menus/progress.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "game/game.h"

namespace hs {
namespace {

// The highest level the game itself can store: level 30 completed.
constexpr int kHighestStored = kLevelCount + 1;

std::string where(const Game& g) { return g.store.describe(); }

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// "a" as the game writes it: a whole number 1..31. Anything else is a damaged
// store, and level 1 must never end up locked.
std::optional<int> storedLevel(double v) {
  if (!(v >= 1 && v <= kHighestStored) || v != std::floor(v)) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

void readProgressAtStartup(Game& g) {
  // Another game on the same save folder may unlock further meanwhile.
  g.store.keepHighest("a", 1, kHighestStored);
  std::optional<double> a = g.store.get("a");
  std::optional<int> level = a ? storedLevel(*a) : std::nullopt;
  // A stored 0 counts as nothing stored; so does any value the game never writes.
  if (a && !level && *a != 0)
    g.console.print(where(g) + ": highest level \"a\" = " + number(*a) + " is not a whole number from 1 to " +
                    std::to_string(kHighestStored) + "; using 1");
  if (!level) {
    g.maxlevel = 1;
    g.store.save({{"a", 1}});
  } else {
    g.maxlevel = *level;
  }
}

void readLayoutAtStartup(Game& g) {
  std::optional<double> z = g.store.get("z");
  if (z && *z != 0 && *z != 1) {
    g.console.print(where(g) + ": control layout \"z\" = " + number(*z) + " is neither 0 nor 1; using 0");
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
  // Start-up has already replaced a damaged value, so this stays quiet: it runs
  // every frame of a level select.
  if (std::optional<double> a = g.store.get("a"))
    if (std::optional<int> level = storedLevel(*a)) g.maxlevel = *level;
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
