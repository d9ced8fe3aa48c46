#pragma once
// The twelve effects and the per-level music.

namespace hs {

struct Game;

/// The file of track n (1..7), or nullptr.
const char* musicFile(int track);

void loadSounds(Game& g);
/// Starts track `musicTrack` endlessly and sets musicPlaying (also for track 0).
void startMusic(Game& g);
void stopmusics(Game& g);

}  // namespace hs
