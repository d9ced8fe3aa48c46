#pragma once
// The hit tests after each physics step: meat eaten, fireballs and enemies that
// touch the caveman, hammers that strike enemies.

#include "platform/physics.h"
#include "platform/scene.h"

namespace hs {

struct Game;

/// A overlaps B grown by m on every side, every comparison strict.
bool overlaps(const Node& a, const Node& b, double m);

/// Runs all hit tests, in order, while a level runs; the contact only wakes it.
void onCollision(Game& g, const Contact& contact);

}  // namespace hs
