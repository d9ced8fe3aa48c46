#pragma once
// Audio on SDL_mixer. Files are opened relative to the assets folder; a missing
// one is reported once and stays silent. In a browser, music that has not arrived
// yet starts when it does.

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/console.h"

namespace hs {

class MixerAudio : public Audio {
 public:
  MixerAudio(std::string assetsDir, Console& console);
  ~MixerAudio() override;
  /// False (after a message) when no sound device could be opened.
  bool open();

  SoundId loadSound(const std::string& path) override;
  void play(SoundId sound) override;
  StreamId openStream(const std::string& path) override;
  ChannelId playStream(StreamId stream, int loops) override;
  void stop(ChannelId channel) override;
  void release(StreamId stream) override;
  /// In a browser: opens the streams whose files were still on their way, and
  /// starts the one the game asked to play meanwhile.
  void assetsArrived();

 private:
  std::string assetsDir_;
  Console& console_;
  bool open_ = false;
  bool heard_ = false;  // a device that plays what it is given
  std::vector<Mix_Chunk*> chunks_;
  std::map<StreamId, Mix_Music*> streams_;
  StreamId nextStream_ = 0;
  std::map<std::string, bool> reported_;
  std::map<StreamId, std::string> arriving_;   // opened before their file was here
  std::map<SoundId, std::string> lateSounds_;  // loaded before their file was here
  StreamId waitingToPlay_ = -1;
  int waitingLoops_ = 0;
};

}  // namespace hs
