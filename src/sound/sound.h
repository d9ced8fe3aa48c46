#pragma once
// The twelve effects and the per-level music.

#include <array>

#include "platform/audio.h"

namespace hs {

struct Game;

struct Sounds {
  SoundId throwSound = -1, jumpSound = -1, foodSound = -1, playerDieSound = -1, dieSound = -1, hitSound = -1,
          bossHitSound = -1, fireShootSound = -1, trexDieSound = -1, swimSound = -1, endingSound = -1, buttonSound = -1;
};

struct Music {
  // Index 1..7 by track; 0 unused.
  std::array<StreamId, 8> musicHandle{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<ChannelId, 8> musicHandleChannel{-1, -1, -1, -1, -1, -1, -1, -1};
};

/// The file of track n (1..7), or nullptr.
const char* musicFile(int track);

void loadSounds(Game& g);
/// Starts track `musicTrack` endlessly and sets musicPlaying (also for track 0).
void startMusic(Game& g);
void stopmusics(Game& g);

}  // namespace hs
