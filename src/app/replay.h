#pragma once
// Replays: recorded input, one event a line at its tick.
//   TICK touch began|moved|ended X Y [FINGER]
//   TICK key down|up NAME
//   TICK tap X Y            a touch that begins and ends at X Y
//   TICK suspend
//   TICK end                the run stops here
// '#' starts a comment. Ticks count from 1, the first tick after start-up.

#include <string>
#include <vector>

#include "platform/input.h"

namespace hs {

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
  std::vector<std::string> faults;  // "FILE:LINE: what is wrong"
};

ReplayRead parseReplay(const std::string& text, const std::string& name);
ReplayRead readReplayFile(const std::string& path);
std::string replayLine(long tick, const InputEvent& e);

}  // namespace hs
