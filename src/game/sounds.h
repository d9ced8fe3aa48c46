#pragma once
// The handles of the twelve effects and the music tracks; playing them lives in sound/.

#include <array>

#include "platform/audio.h"

namespace hs {

struct Sounds {
  SoundId throwSound = -1, jumpSound = -1, foodSound = -1, playerDieSound = -1, dieSound = -1, hitSound = -1,
          bossHitSound = -1, fireShootSound = -1, trexDieSound = -1, swimSound = -1, endingSound = -1, buttonSound = -1;
};

struct Music {
  // Index 1..7 by track; 0 unused.
  std::array<StreamId, 8> musicHandle{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<ChannelId, 8> musicHandleChannel{-1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace hs
