#pragma once
// A scripted gamepad for window tests, never for players: when the environment
// variable HAMMERSTONE_TEST_PAD names a script, SDL's virtual joystick API attaches
// a pad inside the game and presses its buttons at the script's ticks, so that the
// presses reach the game through SDL's own game-controller events.
//
// Script, one step a line (# starts a comment), ticks counted from the first:
//   TICK press BUTTON      BUTTON as SDL names it: a b x y back start dpup dpdown ...
//   TICK release BUTTON
//   TICK stick X Y         the left stick, each from -1 to 1

#include <SDL.h>

#include <string>
#include <vector>

namespace hs {

class TestPad {
 public:
  TestPad() = default;
  ~TestPad();
  TestPad(const TestPad&) = delete;
  TestPad& operator=(const TestPad&) = delete;

  /// Reads the script and attaches the pad; false with `error` naming the line.
  bool open(const std::string& path, std::string& error);
  /// Moves the pad as the steps due at `tick` say.
  void at(long tick);

 private:
  struct Step {
    long tick;
    int button;  // -1 for the stick
    int value;   // button 0 or 1; stick x
    int y;
  };
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  SDL_Joystick* joystick_ = nullptr;
  int device_ = -1;
};

/// A script longer than this is not one of the window tests'.
constexpr std::size_t kMaxTestPadBytes = 1 << 20;

/// The variable that names the script.
inline constexpr const char* kTestPadVariable = "HAMMERSTONE_TEST_PAD";

}  // namespace hs
