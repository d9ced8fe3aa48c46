// Fingers and the mouse through SDL's own event path, in a real window of every
// shape: events pushed into SDL's queue as a touch screen would send them (window
// positions normalised to the window), read back by the game's event pump, and
// acted on by the game. Needs an X display (CTest runs it under xvfb-run).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "menus/screens.h"
#include "platform/sdl/sdl_app.h"
#include "support/harness.h"
#include "world/loader.h"

namespace hs {
namespace {

struct Shape {
  int w, h;
  int openW = 0, openH = 0;  // opened at this size first, then resized to w x h
};
std::string name(const Shape& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) +
         (s.openW ? "_resized_from_" + std::to_string(s.openW) + "x" + std::to_string(s.openH) : "");
}
void PrintTo(const Shape& s, std::ostream* os) { *os << name(s); }

enum class By { Finger, Mouse, Nothing };

using Check = std::function<bool(const Game&)>;

// One event of a touch at a logical point (or none: a tick to let the game settle),
// and what the game shows after the tick that delivered it.
struct Step {
  const char* name;
  By by;
  const char* phase;
  double x, y;
  Check check;
};

double alpha(const Game& g, NodeId id) { return g.scene[id].alpha; }

Check state(int s) {
  return [s](const Game& g) { return g.gameState == s; };
}
Check running(int run, NodeId Game::*control, double a) {
  return [=](const Game& g) { return g.player.run == run && alpha(g, g.*control) == a; };
}
Check control(NodeId Game::*control, double a) {
  return [=](const Game& g) { return alpha(g, g.*control) == a; };
}

// The same taps on every shape: through the menus into level 1, each control of
// layout 0, the pause menu's control button, then each control of layout 1, whose
// run-left and jump controls stand partly beyond the 480-unit width.
std::vector<Step> script() {
  const auto left = &Game::leftButton, right = &Game::rightButton, jump = &Game::jumpButton, thr = &Game::throwButton;
  return {
      {"play", By::Finger, "began", 380, 280, state(kTitle)},
      {"play", By::Finger, "ended", 380, 280, state(kWorldSelect)},
      {"world 1", By::Finger, "began", 120, 180, state(kWorldSelect)},
      {"world 1", By::Finger, "ended", 120, 180, state(kLevelSelect1)},
      {"level 1", By::Finger, "began", 80, 100, state(kLevelSelect1)},
      {"level 1", By::Finger, "ended", 80, 100,
       [](const Game& g) { return g.gameState == kPlaying && g.currentLevel == 1 && g.levelRunning == 1; }},
      {"settle", By::Nothing, "", 0, 0, state(kPlaying)},
      {"layout 0 run left", By::Finger, "began", 40, 280, running(-1, left, 0.75)},
      {"layout 0 run left", By::Finger, "ended", 40, 280, running(0, left, 0.3)},
      {"layout 0 run right", By::Finger, "began", 120, 280, running(1, right, 0.75)},
      {"layout 0 run right", By::Finger, "ended", 120, 280, running(0, right, 0.3)},
      {"layout 0 slide", By::Finger, "began", 40, 280, running(-1, left, 0.75)},
      {"layout 0 slide", By::Finger, "moved", 120, 250, running(1, right, 0.75)},
      {"layout 0 slide", By::Finger, "ended", 120, 250, running(0, right, 0.3)},
      {"layout 0 throw", By::Finger, "began", 340, 280, control(thr, 0.75)},
      {"layout 0 throw", By::Finger, "ended", 340, 280, control(thr, 0.3)},
      {"layout 0 jump", By::Finger, "began", 440, 280, control(jump, 0.75)},
      {"layout 0 jump", By::Finger, "ended", 440, 280, control(jump, 0.3)},
      {"pause (mouse)", By::Mouse, "began", 450, 30, state(kPlaying)},
      {"pause (mouse)", By::Mouse, "ended", 450, 30, state(kPaused)},
      {"control", By::Finger, "began", 320, 100, [](const Game& g) { return g.controlLayout == 0; }},
      {"control", By::Finger, "ended", 320, 100, [](const Game& g) { return g.controlLayout == 1; }},
      {"resume", By::Finger, "began", 320, 180, state(kPaused)},
      {"resume", By::Finger, "ended", 320, 180, state(kPlaying)},
      {"layout 1 run left", By::Finger, "began", -5, 280, running(-1, left, 0.75)},
      {"layout 1 run left", By::Finger, "ended", -5, 280, running(0, left, 0.3)},
      // Layout 0's run-left control stands in layout 1's run-right zone.
      {"layout 1 run right", By::Finger, "began", 40, 280, running(1, right, 0.75)},
      {"layout 1 run right", By::Finger, "ended", 40, 280, running(0, right, 0.3)},
      {"layout 1 throw", By::Finger, "began", 385, 280, control(thr, 0.75)},
      {"layout 1 throw", By::Finger, "ended", 385, 280, control(thr, 0.3)},
      {"layout 1 jump", By::Finger, "began", 485, 280, control(jump, 0.75)},
      {"layout 1 jump", By::Finger, "ended", 485, 280, control(jump, 0.3)},
  };
}

// The letterbox, worked out here on its own: the 480 x 320 screen at the largest
// uniform scale that fits, centred.
struct Letterbox {
  double scale, ox, oy;
  explicit Letterbox(const Shape& s)
      : scale(std::min(s.w / 480.0, s.h / 320.0)), ox((s.w - 480 * scale) / 2), oy((s.h - 320 * scale) / 2) {}
};

std::string describe(const Game& g) {
  std::ostringstream o;
  o << "gameState " << g.gameState << ", level " << g.currentLevel << ", layout " << g.controlLayout << ", run "
    << g.player.run << ", alphas left/right/jump/throw " << alpha(g, g.leftButton) << "/" << alpha(g, g.rightButton)
    << "/" << alpha(g, g.jumpButton) << "/" << alpha(g, g.throwButton);
  return o.str();
}

class TouchWindow : public ::testing::TestWithParam<Shape> {};

TEST_P(TouchWindow, TapsLandWhereTheFingerIs) {
  const Shape shape = GetParam();
  test::Harness h;
  readLevels(h.g(), std::string(HS_ASSET_DIR) + "/levels");
  h.start();
  SdlApp app(h.console);
  std::string error;
  if (shape.openW) {
    ASSERT_TRUE(app.openWindow(HS_ASSET_DIR, shape.openW, shape.openH, error)) << error;
    SDL_SetWindowSize(app.window(), shape.w, shape.h);
  } else {
    ASSERT_TRUE(app.openWindow(HS_ASSET_DIR, shape.w, shape.h, error)) << error;
  }
  int ww = 0, wh = 0;
  SDL_GetWindowSize(app.window(), &ww, &wh);
  ASSERT_EQ(ww, shape.w);
  ASSERT_EQ(wh, shape.h);
  const Letterbox box(shape);
  const Uint32 windowId = SDL_GetWindowID(app.window());

  const std::vector<Step> steps = script();
  std::size_t next = 0;  // the step whose event is pushed next
  bool waiting = false;  // its event is in SDL's queue, not yet seen by a frame
  int ticksWaited = 0;
  double wantX = 0, wantY = 0;  // where the pushed event should land
  std::vector<InputEvent> seen;

  auto push = [&](const Step& s) {
    // A point beyond the window (layout 1's outer controls on a 3:2 screen) is
    // touched at the window's edge instead.
    double px = std::clamp(box.ox + s.x * box.scale, 1.0, shape.w - 1.0);
    double py = std::clamp(box.oy + s.y * box.scale, 1.0, shape.h - 1.0);
    SDL_Event e{};
    if (s.by == By::Finger) {
      e.type = std::string(s.phase) == "began"   ? SDL_FINGERDOWN
               : std::string(s.phase) == "moved" ? SDL_FINGERMOTION
                                                 : SDL_FINGERUP;
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = 77;
      e.tfinger.x = static_cast<float>(px / shape.w);
      e.tfinger.y = static_cast<float>(py / shape.h);
      e.tfinger.pressure = 1;
      e.tfinger.windowID = windowId;
    } else {
      px = std::floor(px), py = std::floor(py);
      e.type = std::string(s.phase) == "began" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = windowId;
      e.button.which = 0;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<int>(px);
      e.button.y = static_cast<int>(py);
    }
    // The mouse stands on a whole pixel: the game takes its centre.
    const double centre = s.by == By::Mouse ? 0.5 : 0;
    wantX = (px + centre - box.ox) / box.scale;
    wantY = (py + centre - box.oy) / box.scale;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };

  SdlApp::Loop loop;
  loop.frame = [&](const std::vector<InputEvent>& events) {
    seen.insert(seen.end(), events.begin(), events.end());
    h.frame(events);
  };
  loop.physics = [&] { h.runner.physics(); };
  loop.spareSides = [&] { return showsSpareSides(h.g()); };
  bool failed = false;
  loop.done = [&] {
    if (waiting) {
      const Step& s = steps[next];
      if (s.by != By::Nothing && seen.empty()) {
        if (++ticksWaited > 30) {
          ADD_FAILURE() << shape.w << "x" << shape.h << " " << s.name << " " << s.phase
                        << ": the event never reached the game";
          return failed = true;
        }
        return false;
      }
      const double tol = 0.01;
      if (s.by != By::Nothing) {
        EXPECT_EQ(seen.size(), 1u) << s.name << " " << s.phase << ": one event per event pushed";
        const InputEvent& got = seen.front();
        EXPECT_EQ(got.phase, s.phase) << s.name;
        EXPECT_NEAR(got.x, wantX, tol) << shape.w << "x" << shape.h << " " << s.name << " " << s.phase;
        EXPECT_NEAR(got.y, wantY, tol) << shape.w << "x" << shape.h << " " << s.name << " " << s.phase;
        // Fingers are kept apart from the mouse, which is finger 0.
        if (s.by == By::Finger)
          EXPECT_NE(got.finger, 0) << s.name;
        else
          EXPECT_EQ(got.finger, 0) << s.name;
      }
      if (!s.check(h.g())) {
        ADD_FAILURE() << shape.w << "x" << shape.h << " " << s.name << " " << s.phase << " at (" << s.x << ", " << s.y
                      << "): the game shows " << describe(h.g());
        return failed = true;
      }
      seen.clear();
      waiting = false;
      ++next;
    }
    if (next == steps.size()) return true;
    if (!seen.empty()) {
      ADD_FAILURE() << "unexpected input before " << steps[next].name << ": " << seen.front().phase;
      return failed = true;
    }
    if (steps[next].by != By::Nothing) push(steps[next]);
    waiting = true;
    ticksWaited = 0;
    return false;
  };
  app.run(h.scene, loop);
  EXPECT_FALSE(failed);
  EXPECT_EQ(next, steps.size()) << "the window closed before every tap was made";
}

// A 3:2 window, a wide one beyond 21:9, two phones held either way, a 16:10 laptop,
// a 16:9 monitor, and a 3:2 window resized to the phone's shape.
INSTANTIATE_TEST_SUITE_P(Shapes, TouchWindow,
                         ::testing::Values(Shape{480, 320}, Shape{1200, 400}, Shape{844, 390}, Shape{390, 844},
                                           Shape{1280, 800}, Shape{2560, 1440}, Shape{844, 390, 960, 640}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return name(i.param); });

}  // namespace
}  // namespace hs
