/*
 * Implements two audio back ends that need no sound device. One only gives out ids; the other
 * writes each call down with its tick and passes it on to an inner back end if it has one.
 */
#include "platform/audio.h"

namespace hs {

SoundId SilentAudio::loadSound(const std::string& path) {
  // Sounds and streams share this table: a sound loaded first gets 0 and a stream opened next gets
  // 1.
  paths_.push_back(path);
  return static_cast<SoundId>(paths_.size() - 1);
}

StreamId SilentAudio::openStream(const std::string& path) {
  paths_.push_back(path);
  return static_cast<StreamId>(paths_.size() - 1);
}

std::string RecordingAudio::name(int id, const std::vector<std::string>& table) const {
  return id >= 0 && id < static_cast<int>(table.size()) ? table[id] : std::string("?");
}

SoundId RecordingAudio::loadSound(const std::string& path) {
  sounds_.push_back(path);
  // Kept in step with sounds_: the caller holds our index, and the inner back end's own id sits at
  // the same place, -1 if there is none.
  innerSounds_.push_back(inner_ ? inner_->loadSound(path) : -1);
  return static_cast<SoundId>(sounds_.size() - 1);
}

void RecordingAudio::play(SoundId sound) {
  lines_.push_back(std::to_string(tick_) + " play " + name(sound, sounds_));
  if (inner_ && sound >= 0 && sound < static_cast<int>(innerSounds_.size())) inner_->play(innerSounds_[sound]);
}

StreamId RecordingAudio::openStream(const std::string& path) {
  streams_.push_back(path);
  innerStreams_.push_back(inner_ ? inner_->openStream(path) : -1);
  return static_cast<StreamId>(streams_.size() - 1);
}

ChannelId RecordingAudio::playStream(StreamId stream, int loops) {
  lines_.push_back(std::to_string(tick_) + " stream " + name(stream, streams_) + " loops " + std::to_string(loops));
  if (inner_ && stream >= 0 && stream < static_cast<int>(innerStreams_.size()))
    return inner_->playStream(innerStreams_[stream], loops);
  // Without an inner back end there is no real channel to report.
  return 1;
}

void RecordingAudio::stop(ChannelId channel) {
  lines_.push_back(std::to_string(tick_) + " stop");
  if (inner_) inner_->stop(channel);
}

void RecordingAudio::release(StreamId stream) {
  lines_.push_back(std::to_string(tick_) + " release");
  if (inner_ && stream >= 0 && stream < static_cast<int>(innerStreams_.size())) inner_->release(innerStreams_[stream]);
}

std::vector<std::string> RecordingAudio::played() const {
  std::vector<std::string> out;
  for (const std::string& l : lines_) {
    auto p = l.find(" play ");
    // In "12 play sounds/jump1.wav" the match starts at 2, and skipping its six characters leaves
    // the path.
    if (p != std::string::npos) out.push_back(l.substr(p + 6));
  }
  return out;
}

}  // namespace hs
