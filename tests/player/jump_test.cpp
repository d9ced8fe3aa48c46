#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/player_fixtures.h"

namespace hs::test {
namespace {

// Water over the floor around the start, deep enough to stand in.
const Rect kPool{300, 250, 600, 100};

struct Outcome {
  Vec2 velocity;
  std::vector<std::string> played;
};

// The caveman's velocity one tick after `act`, from a settled start with his
// velocity set to (0, vy). Run twice, once with the control and once with a force
// applied by hand, it shows exactly which force the control applied.
Outcome oneTick(bool inWater, double vy, const std::function<void(Harness&)>& act) {
  Harness h;
  playLevel(h, inWater ? flatLevelWithWater(kPool) : flatLevel());
  settle(h);
  Game& g = h.g();
  EXPECT_EQ(g.player.inwater, inWater ? 1 : 0);
  g.physics.setVelocity(g.player.obj, 0, vy);
  h.audio.clear();
  act(h);
  step(h);
  return {manVelocity(h), h.played()};
}

void byHand(Harness& h, double fy) {
  if (fy != 0) h.g().physics.applyForce(h.g().player.obj, 0, fy, man(h).x, man(h).y);
  h.frame();
}

struct PressCase {
  const char* name;
  bool inWater;
  double vy;  // a multiple of a power of two in m/s, so it reads back exactly (2 reads as 2.0000001)
  double force;
  const char* sound;  // "" = none
};

class JumpPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(JumpPress, AppliesItsForceOnlyWhenAllowed) {
  const PressCase& c = GetParam();
  Outcome pressed = oneTick(c.inWater, c.vy, [](Harness& h) { h.frame({keyDown("l")}); });
  Outcome expected = oneTick(c.inWater, c.vy, [&](Harness& h) { byHand(h, c.force); });
  EXPECT_EQ(pressed.velocity, expected.velocity);
  const std::vector<std::string> sounds = *c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{};
  EXPECT_EQ(pressed.played, sounds);
}

INSTANTIATE_TEST_SUITE_P(Jumps, JumpPress,
                         ::testing::Values(PressCase{"standing", false, 0, -270, "sounds/jump1.wav"},
                                           PressCase{"topOfArcRising", false, -1.875, -270, "sounds/jump1.wav"},
                                           PressCase{"topOfArcFalling", false, 1.875, -270, "sounds/jump1.wav"},
                                           PressCase{"risingAtTwo", false, -2, 0, ""},
                                           PressCase{"fallingAtTwo", false, 2, 0, ""},
                                           PressCase{"rising", false, -150, 0, ""},
                                           PressCase{"falling", false, 60, 0, ""},
                                           PressCase{"strokeAtRest", true, 0, -135, "sounds/swim1.wav"},
                                           PressCase{"strokeRising", true, -150, -135, "sounds/swim1.wav"},
                                           PressCase{"strokeSinking", true, 60, -135, "sounds/swim1.wav"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReleaseCase {
  const char* name;
  double vy;
  double force;  // half the rising speed, pushing down
};

class JumpRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(JumpRelease, CutsOnlyARisingJump) {
  const ReleaseCase& c = GetParam();
  Outcome released = oneTick(false, c.vy, [](Harness& h) { h.frame({keyUp("v")}); });
  Outcome expected = oneTick(false, c.vy, [&](Harness& h) { byHand(h, c.force); });
  EXPECT_EQ(released.velocity, expected.velocity);
  EXPECT_TRUE(released.played.empty());
}

INSTANTIATE_TEST_SUITE_P(Jumps, JumpRelease,
                         ::testing::Values(ReleaseCase{"rising", -150, 75}, ReleaseCase{"barelyRising", -1.875, 0.9375},
                                           ReleaseCase{"standing", 0, 0}, ReleaseCase{"falling", 60, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Highest point reached (rise above the resting height) by a jump pressed on the
// ground, with the release `releaseAfter` ticks after the press (-1: never; 0: in
// the same tick as the press), and where he stands 60 ticks later.
struct Arc {
  double peak;
  double restY;
};

Arc jumpArc(int releaseAfter) {
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  const double ground = man(h).y;
  double top = ground;
  for (int t = 0; t < 60; ++t) {
    std::vector<InputEvent> events;
    if (t == 0) events.push_back(keyDown("l"));
    if (t == releaseAfter) events.push_back(keyUp("v"));
    h.tick(events);
    top = std::min(top, man(h).y);
  }
  return {ground - top, man(h).y};
}

TEST(JumpArc, PressAndReleaseInOneTickIsAFullJump) {
  const Arc full = jumpArc(-1);
  EXPECT_NEAR(full.peak, 103, 1);
  // The release reads the velocity from before the jump force and finds nothing to cut.
  const Arc both = jumpArc(0);
  EXPECT_EQ(both.peak, full.peak);
  EXPECT_EQ(both.restY, full.restY);
}

TEST(JumpArc, AnEarlierReleaseGivesALowerJump) {
  const Arc full = jumpArc(-1);
  const int releases[] = {1, 5, 10, 15};
  double last = 0;
  for (int r : releases) {
    const double peak = jumpArc(r).peak;
    EXPECT_GT(peak, last) << "release after " << r;
    EXPECT_LT(peak, full.peak) << "release after " << r;
    last = peak;
  }
  // Released on the way down, nothing changes.
  const Arc late = jumpArc(25);
  EXPECT_EQ(late.peak, full.peak);
  EXPECT_EQ(late.restY, full.restY);
}

}  // namespace
}  // namespace hs::test
