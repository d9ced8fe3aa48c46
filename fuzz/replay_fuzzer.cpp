// The replay reader on any bytes: it never fails hard, keeps at most a screenful of
// faults, and every event it reads is written back as a line that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/replay.h"
#include "platform/console.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool same(const hs::InputEvent& a, const hs::InputEvent& b) {
  return a.type == b.type && a.phase == b.phase && a.x == b.x && a.y == b.y && a.finger == b.finger && a.key == b.key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hs::ReplayRead r = hs::parseReplay(text, "fuzz.replay");
  check(r.faults.size() <= hs::kFaultsShown && r.faults.size() <= r.faultCount);
  check(r.replay.endTick == -1 || (r.replay.endTick >= 1 && r.replay.endTick <= hs::kMostTicks));
  long last = 0;
  for (const hs::ReplayEvent& e : r.replay.events) {
    check(e.tick >= last && e.tick >= 1 && e.tick <= hs::kMostTicks);
    last = e.tick;
    hs::ReplayRead again = hs::parseReplay(hs::replayLine(e.tick, e.event), "again");
    check(again.faults.empty() && again.replay.events.size() == 1);
    check(again.replay.events[0].tick == e.tick && same(again.replay.events[0].event, e.event));
  }
  return 0;
}
