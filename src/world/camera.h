#pragma once
// Camera scrolling: the world moves under a caveman held inside the camera band,
// and the two backdrop copies wrap.

namespace hs {

struct Game;

void moveEverythingDown(Game& g);
void moveEverythingUp(Game& g);
void moveEverythingLeft(Game& g);
void moveEverythingRight(Game& g);
void checkBackground(Game& g);

}  // namespace hs
