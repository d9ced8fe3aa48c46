#pragma once

#include "platform/ads.h"

namespace hs {

struct Game;

/// Runs once before the first frame: builds every object in its fixed order and
/// leaves the game on the title screen.
void startUp(Game& g);
void onAdEvent(Game& g, const AdEvent& e);
/// Starts level n as if its level button had been tapped, from the title: the
/// next frame loads it. The way --level and the replay finder enter a level.
void startLevelDirectly(Game& g, int n);

}  // namespace hs
