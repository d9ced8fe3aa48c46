#pragma once

#include "platform/ads.h"

namespace hs {

struct Game;

/// Runs once before the first frame: builds every object in its fixed order and
/// leaves the game on the title screen.
void startUp(Game& g);
void onAdEvent(Game& g, const AdEvent& e);

}  // namespace hs
