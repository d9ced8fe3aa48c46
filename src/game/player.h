#pragma once
// The caveman's record; his movement lives in player/.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

// run: held run control, 1 right, -1 left, 0 none. wasrun: facing, 1 right, -1
// left (mirrored). runspeed: drive force of this frame. runtimer: running and
// swimming animation counter. inwater: 0 dry, 1 in water, 2 only inside
// checkWater. attackon: throw countdown. health: 1 alive, below 1 dead, -10 once
// the death sound played.
#define HS_PLAYER_FIELDS(X) \
  X(int, run, 0)            \
  X(int, wasrun, 1)         \
  X(double, runspeed, 0)    \
  X(int, runtimer, 0)       \
  X(double, jump, 0)        \
  X(double, maxjump, -270)  \
  X(double, maxspeed, 250)  \
  X(int, iceon, 0)          \
  X(int, inwater, 0)        \
  X(int, attackon, 0)       \
  X(int, powerup, 1)        \
  X(int, health, 1)

struct Player {
  NodeId obj;
  HS_RECORD_FIELDS(HS_PLAYER_FIELDS)
};

}  // namespace hs
