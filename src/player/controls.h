#pragma once
// Touch zones, gameplay keys and the on-screen control layouts.

#include "platform/input.h"

namespace hs {

struct Game;

void onTouch(Game& g, const InputEvent& touch);
/// The gameplay rows of the key handler; never reports a key as handled.
void onKeyGameplay(Game& g, const InputEvent& key);
/// Places the four controls at the current layout's centres, all at alpha 0.3.
void placeControls(Game& g);

}  // namespace hs
