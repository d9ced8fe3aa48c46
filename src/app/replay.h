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

}  // namespace hs
