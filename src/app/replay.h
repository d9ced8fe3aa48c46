#pragma once
// Replays: recorded input, one event a line at its tick.
//   TICK touch began|moved|ended X Y [FINGER]
//   TICK key down|up NAME
//   TICK tap X Y            a touch that begins and ends at X Y
//   TICK suspend
//   TICK end                the run stops here
// '#' starts a comment. Ticks count from 1, the first tick after start-up.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/input.h"

namespace hs {

class Runner;

/// The longest run: --frames and a replay's ticks stop here (about five weeks).
constexpr long kMostTicks = 100000000;
/// A replay larger than this is not one the game recorded.
constexpr std::size_t kMaxReplayBytes = 8u << 20;

struct ReplayEvent {
  long tick = 0;
  InputEvent event;
};

struct Replay {
  std::vector<ReplayEvent> events;  // by tick, in file order within a tick
  long endTick = -1;                // -1: no end line
};

struct ReplayRead {
  Replay replay;
  std::vector<std::string> faults;  // "FILE:LINE: what is wrong", the first kFaultsShown
  std::size_t faultCount = 0;       // all of them
};

ReplayRead parseReplay(const std::string& text, const std::string& name);
ReplayRead readReplayFile(const std::string& path);
std::string replayLine(long tick, const InputEvent& e);

/// Hands a replay's events to the ticks they are due at, and holds the rule that
/// ends a run: its last tick takes no physics step, so what the run reports is
/// what that tick's frame left (a replay recorded in the window ends the same way).
class ReplayFeed {
 public:
  ReplayFeed() = default;
  /// Ticks `from` + 1 to `last` (a negative `last`: no end); the events at or
  /// before `from` count as played already.
  explicit ReplayFeed(const std::vector<ReplayEvent>& events, long last = -1, long from = 0);

  /// Moves on to the next tick: the replay's events due at it, then `live`.
  const std::vector<InputEvent>& next(const std::vector<InputEvent>& live = {});
  /// After the frame of the tick `next` gave: whether a physics step follows.
  bool steps() const { return !over(); }
  /// The physics step of that tick, unless it was the last.
  void finish(Runner& runner);
  /// One whole tick.
  void play(Runner& runner, const std::vector<InputEvent>& live = {});

  long tick() const { return tick_; }
  bool over() const { return last_ >= 0 && tick_ >= last_; }

 private:
  const std::vector<ReplayEvent>* events_ = nullptr;
  std::size_t next_ = 0;
  long tick_ = 0;
  long last_ = -1;
  std::vector<InputEvent> due_;
};

}  // namespace hs
