/*
 * Loads the effects once into g.sounds and keeps one music stream at a time, chosen by
 * g.musicTrack. Starting a track opens its file and stores the stream and channel under the track
 * number; stopping it looks them up by the same number. musicTrack must therefore not change
 * between startMusic and stopmusics, or the stop would reach for the wrong handles.
 */
#include "sound/sound.h"

#include "game/game.h"

namespace hs {

const char* musicFile(int track) {
  static const char* const files[] = {nullptr,
                                      "music/breaking brainz.mp3",
                                      "music/i dont know you.mp3",
                                      "music/i wish we were making love.mp3",
                                      "music/you got somethin to say to me_.mp3",
                                      "music/afterworld.mp3",
                                      "music/endboss.mp3",
                                      "music/F A K.mp3"};
  // Both ends are tested before the array is read, so track 0 and numbers outside the table give
  // nullptr instead of an access out of bounds.
  return track >= 1 && track <= 7 ? files[track] : nullptr;
}

void loadSounds(Game& g) {
  Sounds& s = g.sounds;
  Audio& a = g.audio;
  s.throwSound = a.loadSound("sounds/throw1.wav");
  s.jumpSound = a.loadSound("sounds/jump1.wav");
  s.foodSound = a.loadSound("sounds/food1.wav");
  s.playerDieSound = a.loadSound("sounds/playerdie1.wav");
  s.dieSound = a.loadSound("sounds/die1.wav");
  s.hitSound = a.loadSound("sounds/hit1.wav");
  s.bossHitSound = a.loadSound("sounds/Endbosshit1.wav");
  s.fireShootSound = a.loadSound("sounds/fireshoot1.wav");
  s.trexDieSound = a.loadSound("sounds/trexdie1.wav");
  s.swimSound = a.loadSound("sounds/swim1.wav");
  s.endingSound = a.loadSound("sounds/ending2.wav");
  s.buttonSound = a.loadSound("sounds/button1.wav");
}

void startMusic(Game& g) {
  const int n = g.musicTrack;
  if (const char* file = musicFile(n)) {
    // A fresh stream every time, so the track always begins at its start.
    g.music.musicHandle[n] = g.audio.openStream(file);
    g.music.musicHandleChannel[n] = g.audio.playStream(g.music.musicHandle[n], -1);
  }
  g.musicPlaying = 1;
}

void stopmusics(Game& g) {
  // A second stop in a row returns here, before it could hand the -1 handles to the audio layer.
  if (g.musicPlaying != 1) return;
  const int n = g.musicTrack;
  if (musicFile(n)) {
    g.audio.stop(g.music.musicHandleChannel[n]);
    g.audio.release(g.music.musicHandle[n]);
    g.music.musicHandle[n] = -1;
    g.music.musicHandleChannel[n] = -1;
  }
  g.musicPlaying = 0;
}

}  // namespace hs
