#pragma once
// Input events as the game receives them, queued by the device (or a replay) and
// delivered at the start of a tick in arrival order.

#include <string>

namespace hs {

struct InputEvent {
  enum class Type { Touch, Key, Tap, Suspend };
  Type type = Type::Touch;
  std::string phase;    // touch: "began", "moved", "ended"; key: "down", "up"
  double x = 0, y = 0;  // logical screen units
  int finger = 0;
  // Keys: "left", "right", "up", "down", "a" .. "z", "enter", "space", "back"
  // (Escape), "volumeUp", "volumeDown". Gamepad: "buttonX", "buttonY", "buttonZ"
  // (A), "back" (B), "start", "left"/"right" (d-pad, stick), "padUp"/"padDown".
  std::string key;

  static InputEvent touch(std::string phase, double x, double y, int finger = 0) {
    InputEvent e;
    e.type = Type::Touch;
    e.phase = std::move(phase);
    e.x = x;
    e.y = y;
    e.finger = finger;
    return e;
  }
  static InputEvent keyEvent(std::string name, std::string phase) {
    InputEvent e;
    e.type = Type::Key;
    e.key = std::move(name);
    e.phase = std::move(phase);
    return e;
  }
  /// A touch that begins and ends at one point within the tick.
  static InputEvent tap(double x, double y, int finger = 0) {
    InputEvent e = touch("ended", x, y, finger);
    e.type = Type::Tap;
    return e;
  }
  static InputEvent suspend() {
    InputEvent e;
    e.type = Type::Suspend;
    return e;
  }
};

}  // namespace hs
