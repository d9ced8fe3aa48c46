#include "platform/sdl/mixer_audio.h"

#include "platform/paths.h"
#include "platform/sdl/web_page.h"

namespace hs {
namespace {

// There but not understood is a different fault from not there.
std::string fault(const char* what, const std::string& file) {
  if (pathExists(file))
    return std::string(what) + " " + file + " cannot be decoded (" + Mix_GetError() + ")";
  return std::string("missing ") + what + " " + file;
}

}  // namespace

MixerAudio::MixerAudio(std::string assetsDir, Console& console) : assetsDir_(std::move(assetsDir)), console_(console) {}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  // Playback halts before the chunks and music it reads from are freed, and both are freed before
  // the device closes.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);
  for (auto& [id, m] : streams_)
    if (m) Mix_FreeMusic(m);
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
  // SDL's dummy driver takes sound and plays none: files are still opened (and
  // their faults reported), but nothing is mixed. Music decoded for it was 3.5%
  // of a software frame.
  const char* driver = SDL_GetCurrentAudioDriver();
  heard_ = !(driver && SDL_strcmp(driver, "dummy") == 0);
  return true;
}

SoundId MixerAudio::loadSound(const std::string& path) {
  Mix_Chunk* chunk = nullptr;
  if (open_) {
    std::string file = assetsDir_ + "/" + path;
    chunk = Mix_LoadWAV(file.c_str());
    // In a browser the effects follow the title: a sound that plays once it comes.
    if (!chunk && assetsStillArriving())
      lateSounds_[static_cast<SoundId>(chunks_.size())] = file;
    else if (!chunk)
      console_.print(fault("sound", file) + "; it stays silent");
  }
  chunks_.push_back(chunk);
  return static_cast<SoundId>(chunks_.size() - 1);
}

void MixerAudio::play(SoundId sound) {
  if (!heard_ || sound < 0 || sound >= static_cast<int>(chunks_.size()) || !chunks_[sound]) return;
  Mix_PlayChannel(-1, chunks_[sound], 0);
}

StreamId MixerAudio::openStream(const std::string& path) {
  if (!open_) return -1;
  std::string file = assetsDir_ + "/" + path;
  Mix_Music* m = Mix_LoadMUS(file.c_str());
  if (!m && assetsStillArriving()) {
    // In a browser the music follows the title: a stream that opens when it comes.
    StreamId id = nextStream_++;
    streams_[id] = nullptr;
    arriving_[id] = file;
    return id;
  }
  if (!m) {
    if (!reported_[file]) console_.print(fault("music", file) + "; it stays silent");
    reported_[file] = true;
    return -1;
  }
  StreamId id = nextStream_++;
  streams_[id] = m;
  return id;
}

void MixerAudio::assetsArrived() {
  for (auto it = lateSounds_.begin(); it != lateSounds_.end();) {
    chunks_[it->first] = Mix_LoadWAV(it->second.c_str());
    if (!chunks_[it->first] && assetsStillArriving()) {
      ++it;
      continue;
    }
    if (!chunks_[it->first]) console_.print(fault("sound", it->second) + "; it stays silent");
    it = lateSounds_.erase(it);
  }
  for (auto it = arriving_.begin(); it != arriving_.end();) {
    Mix_Music* m = Mix_LoadMUS(it->second.c_str());
    if (!m && assetsStillArriving()) {
      ++it;
      continue;
    }
    if (!m) console_.print("missing music " + it->second + " (" + Mix_GetError() + "); it stays silent");
    streams_[it->first] = m;
    if (m && heard_ && it->first == waitingToPlay_) Mix_PlayMusic(m, waitingLoops_);
    if (it->first == waitingToPlay_) waitingToPlay_ = -1;
    it = arriving_.erase(it);
  }
}

ChannelId MixerAudio::playStream(StreamId stream, int loops) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) return -1;
  if (it->second) {
    if (heard_) Mix_PlayMusic(it->second, loops);
  } else {
    waitingToPlay_ = stream;
    waitingLoops_ = loops;
  }
  return 1000 + stream;  // music has a channel of its own in SDL_mixer
}

void MixerAudio::stop(ChannelId channel) {
  if (!open_ || channel < 1000) return;
  Mix_HaltMusic();
  if (channel - 1000 == waitingToPlay_) waitingToPlay_ = -1;
}

void MixerAudio::release(StreamId stream) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) return;
  if (it->second) Mix_FreeMusic(it->second);
  streams_.erase(it);
  // Otherwise assetsArrived() would load the file later and put the released id back into
  // streams_.
  arriving_.erase(stream);
  if (stream == waitingToPlay_) waitingToPlay_ = -1;
}

}  // namespace hs
