#pragma once

namespace hs {

struct Game;

/// The per-frame handler: nine separate tests on gameState, in a fixed order.
void onFrame(Game& g);
void checkEndoflevel1(Game& g);

}  // namespace hs
