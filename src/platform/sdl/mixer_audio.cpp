#include "platform/sdl/mixer_audio.h"

namespace hs {

MixerAudio::MixerAudio(std::string assetsDir, Console& console) : assetsDir_(std::move(assetsDir)), console_(console) {}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);
  for (auto& [id, m] : streams_) Mix_FreeMusic(m);
  Mix_CloseAudio();
  Mix_Quit();
}

bool MixerAudio::open() {
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    console_.print(std::string("no sound device (") + Mix_GetError() + "); playing silently");
    return false;
  }
  Mix_AllocateChannels(16);
  open_ = true;
  return true;
}

SoundId MixerAudio::loadSound(const std::string& path) {
  Mix_Chunk* chunk = nullptr;
  if (open_) {
    std::string file = assetsDir_ + "/" + path;
    chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) console_.print("missing sound " + file + "; it stays silent");
  }
  chunks_.push_back(chunk);
  return static_cast<SoundId>(chunks_.size() - 1);
}

void MixerAudio::play(SoundId sound) {
  if (sound < 0 || sound >= static_cast<int>(chunks_.size()) || !chunks_[sound]) return;
  Mix_PlayChannel(-1, chunks_[sound], 0);
}

StreamId MixerAudio::openStream(const std::string& path) {
  if (!open_) return -1;
  std::string file = assetsDir_ + "/" + path;
  Mix_Music* m = Mix_LoadMUS(file.c_str());
  if (!m) {
    if (!reported_[file]) console_.print("missing music " + file + " (" + Mix_GetError() + "); it stays silent");
    reported_[file] = true;
    return -1;
  }
  StreamId id = nextStream_++;
  streams_[id] = m;
  return id;
}

ChannelId MixerAudio::playStream(StreamId stream, int loops) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) return -1;
  Mix_PlayMusic(it->second, loops);
  return 1000 + stream;  // music has a channel of its own in SDL_mixer
}

void MixerAudio::stop(ChannelId channel) {
  if (open_ && channel >= 1000) Mix_HaltMusic();
}

void MixerAudio::release(StreamId stream) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) return;
  Mix_FreeMusic(it->second);
  streams_.erase(it);
}

}  // namespace hs
