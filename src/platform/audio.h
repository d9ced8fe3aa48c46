#pragma once
// Sound effects and streamed music. The game keeps the ids it is given; an id of
// -1 stands for a file that could not be opened and plays nothing.

#include <memory>
#include <string>
#include <vector>

namespace hs {

using SoundId = int;
using StreamId = int;
using ChannelId = int;

class Audio {
 public:
  virtual ~Audio() = default;
  /// Loads a short sound whole.
  virtual SoundId loadSound(const std::string& path) = 0;
  /// Plays a loaded sound once on any free channel.
  virtual void play(SoundId sound) = 0;
  /// Opens a music file as a stream, from its beginning.
  virtual StreamId openStream(const std::string& path) = 0;
  /// Plays a stream; loops -1 repeats it endlessly.
  virtual ChannelId playStream(StreamId stream, int loops) = 0;
  virtual void stop(ChannelId channel) = 0;
  virtual void release(StreamId stream) = 0;
};

/// Plays nothing; for headless runs.
class SilentAudio : public Audio {
 public:
  SoundId loadSound(const std::string& path) override;
  void play(SoundId) override {}
  StreamId openStream(const std::string& path) override;
  ChannelId playStream(StreamId, int) override { return ++channels_; }
  void stop(ChannelId) override {}
  void release(StreamId) override {}

 private:
  std::vector<std::string> paths_;
  int channels_ = 0;
};

/// Writes one line per call ("TICK play sounds/jump1.wav", "TICK stream
/// music/x.mp3 loops -1", "TICK stop", "TICK release") and passes the call on.
class RecordingAudio : public Audio {
 public:
  explicit RecordingAudio(Audio* inner = nullptr) : inner_(inner) {}
  void setTick(long tick) { tick_ = tick; }

  SoundId loadSound(const std::string& path) override;
  void play(SoundId sound) override;
  StreamId openStream(const std::string& path) override;
  ChannelId playStream(StreamId stream, int loops) override;
  void stop(ChannelId channel) override;
  void release(StreamId stream) override;

  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  /// Paths played by `play` since the last clear, in order.
  std::vector<std::string> played() const;

 private:
  std::string name(int id, const std::vector<std::string>& table) const;

  Audio* inner_;
  SilentAudio silent_;
  long tick_ = 0;
  std::vector<std::string> sounds_, streams_;
  std::vector<int> innerSounds_, innerStreams_;
  std::vector<std::string> lines_;
};

}  // namespace hs
