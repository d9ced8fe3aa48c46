// The level reader on any bytes; a level it accepts is played for 300 ticks with
// keys and touches taken from the input after its first NUL byte.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/harness.h"
#include "world/level_file.h"

namespace {

constexpr int kTicks = 300;
const char* const kKeys[] = {"left", "right", "l", "v", "k", "p", "a", "d", "q", "c", "back", "buttonX"};

hs::InputEvent eventFrom(unsigned char b, unsigned char c) {
  // The low four bits choose one of 16 columns, the high four one of 16 rows: 0x2A gives x = 10 *
  // 30 + 5 = 305 and y = 2 * 20 + 5 = 45. The largest point is (455, 305).
  const double x = (c % 16) * 30.0 + 5, y = (c / 16) * 20.0 + 5;
  // The top two bits choose the kind, so half of all byte values are keys. 0x25 is 37: 37 % 12
  // picks "right", and bit 0x20 makes it a release.
  switch (b >> 6) {
    case 0:
    case 1:
      return hs::InputEvent::keyEvent(kKeys[b % 12], (b & 0x20) ? "up" : "down");
    case 2:
      return hs::InputEvent::touch((b & 1) ? "ended" : "began", x, y, b & 2);
    default:
      return (b & 1) ? hs::InputEvent::tap(x, y) : hs::InputEvent::suspend();
  }
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto cut = input.find('\0');
  const std::string text = input.substr(0, cut);
  // Without a NUL the whole input is the level. The test is needed because npos + 1 wraps to 0 and
  // would feed the level text in again as keys.
  const std::string keys = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  hs::LevelReadResult r = hs::parseLevel(text, "fuzz.tmj");
  check(r.ok() == r.faults.empty());
  if (!r.ok()) return 0;

  hs::test::Harness h;
  h.start();
  h.setLevel(1, r.level);
  h.enterLevel(1);
  for (int t = 0; t < kTicks; ++t) {
    std::vector<hs::InputEvent> events;
    // Two bytes make one tick's event. Five bytes serve ticks 0 and 1, the odd one is dropped, and
    // the remaining ticks run without input.
    if (2 * static_cast<std::size_t>(t) + 1 < keys.size())
      events.push_back(eventFrom(static_cast<unsigned char>(keys[2 * t]), static_cast<unsigned char>(keys[2 * t + 1])));
    h.tick(events);
    const hs::Node& p = h.obj(h.g().player.obj);
    check(std::isfinite(p.x) && std::isfinite(p.y));
  }
  return 0;
}
