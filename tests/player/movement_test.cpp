#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/player.h"
#include "support/player_fixtures.h"

namespace hs::test {
namespace {

// How a run control is held and let go: by a key or by a touch in its zone.
struct Hold {
  const char* name;
  InputEvent press, release;
  double sign;
};

class RunRamp : public ::testing::TestWithParam<Hold> {};

TEST_P(RunRamp, ClimbsToItsTopAndDropsToZeroOnRelease) {
  const Hold& hold = GetParam();
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  Player& p = h.g().player;

  for (int frame = 1; frame <= 40; ++frame) {
    h.frame(frame == 1 ? std::vector<InputEvent>{hold.press} : std::vector<InputEvent>{});
    // Tested before adding: 15 steps of 1.75 overshoot 25 to 26.25.
    EXPECT_EQ(p.runspeed, hold.sign * std::min(1.75 * frame, 26.25)) << "frame " << frame;
    step(h);
  }
  EXPECT_EQ(man(h).xScale, hold.sign);

  h.frame({hold.release});
  EXPECT_EQ(p.runspeed, 0);
  EXPECT_EQ(man(h).image, "images/manR1.png");
  EXPECT_EQ(man(h).xScale, hold.sign);  // the facing stays
  step(h);

  // Only the damping is left to slow him: he slides, never turning back.
  double last = std::abs(manVelocity(h).x);
  EXPECT_GT(last, 100);
  for (int i = 0; i < 60; ++i) {
    h.tick();
    const double vx = manVelocity(h).x;
    EXPECT_LE(std::abs(vx), last);
    EXPECT_GE(vx * hold.sign, 0);
    last = std::abs(vx);
  }
  EXPECT_LT(last, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, RunRamp,
    ::testing::Values(Hold{"rightArrow", keyDown("right"), keyUp("right"), 1},
                      Hold{"leftArrow", keyDown("left"), keyUp("left"), -1},
                      Hold{"rightTouch", InputEvent::touch("began", 120, 280), InputEvent::touch("ended", 120, 280), 1},
                      Hold{"leftTouch", InputEvent::touch("began", 40, 280), InputEvent::touch("ended", 40, 280), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunRamp, AKeyReversalWalksThroughZero) {
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  Player& p = h.g().player;
  h.tick({keyDown("d")});
  h.ticks(20);
  ASSERT_EQ(p.runspeed, 26.25);

  // The plain form keeps the ramp: the image turns at once, the drive only at zero.
  for (int frame = 1; frame <= 35; ++frame) {
    h.frame(frame == 1 ? std::vector<InputEvent>{keyDown("a")} : std::vector<InputEvent>{});
    EXPECT_EQ(man(h).xScale, -1);
    EXPECT_EQ(p.runspeed, std::max(26.25 - 1.75 * frame, -26.25)) << "frame " << frame;
    step(h);
  }
}

// One call of movePlayer1 on a caveman resting on the floor, from a set state.
struct StepCase {
  const char* name;
  int inwater, run;
  double runspeed;
  int runtimer;
  double jump, vx, vy;  // vx and vy are whole multiples of a power of two in m/s, so they read back exactly
  int attackon;
  // after the call
  int runtimerAfter;
  const char* image;  // "" = the picture is not swapped
  int attackonAfter;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

class AnimationStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(AnimationStep, SwapsThePictureByItsSubSteps) {
  const StepCase& c = GetParam();
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  Game& g = h.g();
  Player& p = g.player;
  p.inwater = c.inwater;
  if (c.inwater) p.maxspeed = 125, p.maxjump = -135;
  p.run = c.run;
  p.runspeed = c.runspeed;
  p.runtimer = c.runtimer;
  p.jump = c.jump;
  p.attackon = c.attackon;
  g.physics.setVelocity(p.obj, c.vx, c.vy);
  g.scene.setImage(p.obj, "untouched");

  movePlayer1(g);

  EXPECT_EQ(p.runtimer, c.runtimerAfter);
  EXPECT_EQ(man(h).image, *c.image ? c.image : "untouched");
  EXPECT_EQ(p.attackon, c.attackonAfter);
}

// name, inwater, run, runspeed, runtimer, jump, vx, vy, attackon -> runtimer, image, attackon
INSTANTIATE_TEST_SUITE_P(
    Movement, AnimationStep,
    ::testing::Values(StepCase{"runPhase1", 0, 1, 10, 4, 0, 0, 0, 0, 5, "images/manR1.png", 0},
                      StepCase{"runPhase2", 0, 1, 10, 9, 0, 0, 0, 0, 10, "images/manR2.png", 0},
                      StepCase{"runPhase3", 0, 1, 10, 14, 0, 0, 0, 0, 15, "images/manR3.png", 0},
                      StepCase{"runPhase4Wraps", 0, 1, 10, 19, 0, 0, 0, 0, 0, "images/manR2.png", 0},
                      StepCase{"runBetweenPhases", 0, 1, 10, 6, 0, 0, 0.9375, 0, 7, "", 0},
                      StepCase{"standingShowsR1", 0, 0, 10, 4, 0, 0, 0, 0, 4, "images/manR1.png", 0},
                      StepCase{"fallingHoldsCounter", 0, 1, 10, 4, 0, 0, 1.875, 0, 4, "images/manRJ1.png", 0},
                      StepCase{"risingHoldsCounter", 0, 1, 10, 9, 0, 0, -60, 0, 9, "images/manRJ1.png", 0},
                      StepCase{"pendingCutKeepsAirImage", 0, 1, 10, 6, 5, 255, 0, 0, 7, "images/manRJ1.png", 0},
                      StepCase{"clearedCutStandsOnGround", 0, 0, 0, 6, 5, 0, 0, 0, 6, "images/manR1.png", 0},
                      StepCase{"glideFirstImage", 1, 0, 0, 3, 0, 0, 0, 0, 4, "images/manSR2.png", 0},
                      StepCase{"glideSecondImage", 1, 0, 0, 7, 0, 0, 0, 0, 8, "images/manSR3.png", 0},
                      StepCase{"glideWraps", 1, 0, 0, 8, 0, 0, 0, 0, 1, "", 0},
                      StepCase{"runningCounterWrapsInWater", 1, 1, 10, 19, 0, 0, 0, 0, 1, "", 0},
                      StepCase{"waterIgnoresLandImages", 1, 1, 10, 4, 0, 0, 60, 0, 5, "", 0},
                      StepCase{"risingCountsTwice", 1, 0, 0, 1, 0, 0, -60, 0, 3, "images/manSR2.png", 0},
                      StepCase{"risingFromFour", 1, 0, 0, 2, 0, 0, -60, 0, 4, "images/manSR1.png", 0},
                      StepCase{"risingReplacesGlideImage", 1, 0, 0, 3, 0, 0, -60, 0, 5, "images/manSR1.png", 0},
                      StepCase{"risingPastTheWrap", 1, 0, 0, 7, 0, 0, -60, 0, 9, "images/manSR1.png", 0},
                      StepCase{"risingAfterTheWrap", 1, 0, 0, 8, 0, 0, -60, 0, 2, "images/manSR2.png", 0},
                      StepCase{"throwOverridesRunning", 0, 1, 10, 4, 0, 0, 0, 3, 5, "images/manRT1.png", 2},
                      StepCase{"throwOverridesSwimming", 1, 0, 0, 3, 0, 0, -60, 1, 5, "images/manRT1.png", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animation, RunningCycleIsFiveFramesPerPicture) {
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  h.tick({keyDown("right")});
  std::vector<std::string> seen{man(h).image};
  for (int frame = 2; frame <= 45; ++frame) {
    h.tick();
    seen.push_back(man(h).image);
  }
  // Frames 1-9 keep the standing picture; then R2, R3, R2, R1 ... every five.
  const char* cycle[] = {"images/manR2.png", "images/manR3.png", "images/manR2.png", "images/manR1.png"};
  for (int frame = 1; frame <= 45; ++frame) {
    const std::string want = frame < 10 ? "images/manR1.png" : cycle[((frame - 10) / 5) % 4];
    EXPECT_EQ(seen[frame - 1], want) << "frame " << frame;
  }
}

TEST(Animation, InTheAirTheJumpPictureShows) {
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  h.tick({keyDown("right")});
  h.ticks(12);
  h.tick({keyDown("l")});
  int airborne = 0;
  for (int i = 0; i < 60; ++i) {
    const double vy = manVelocity(h).y;
    h.frame();
    if (std::abs(vy) > 1) {
      ++airborne;
      EXPECT_EQ(man(h).image, "images/manRJ1.png") << "tick " << i;
    }
    step(h);
  }
  EXPECT_GT(airborne, 30);
  EXPECT_EQ(manVelocity(h).y, 0);  // landed
}

TEST(Animation, ThrowPictureLastsWhileTheCounterRuns) {
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  Game& g = h.g();
  Player& p = g.player;

  // Standing: three frames of the throw picture from movePlayer1 alone (the hammer
  // throw takes one more off the counter in a full frame), then the standing one.
  p.attackon = 3;
  std::vector<std::string> standing;
  for (int i = 0; i < 4; ++i) movePlayer1(g), standing.push_back(man(h).image);
  EXPECT_EQ(standing, (std::vector<std::string>{"images/manRT1.png", "images/manRT1.png", "images/manRT1.png",
                                                "images/manR1.png"}));

  // Running: the throw picture stays until the cycle's next swap at 10.
  p.run = 1;
  p.runspeed = 26.25;
  p.runtimer = 5;
  p.attackon = 3;
  std::vector<std::string> running;
  for (int i = 0; i < 5; ++i) movePlayer1(g), running.push_back(man(h).image);
  EXPECT_EQ(running, (std::vector<std::string>{"images/manRT1.png", "images/manRT1.png", "images/manRT1.png",
                                               "images/manRT1.png", "images/manR2.png"}));
}

// The drive pushes only below maxspeed, and only then clears a pending cut.
struct DriveCase {
  const char* name;
  double maxspeed, vx;
  bool drives;
};

class Drive : public ::testing::TestWithParam<DriveCase> {};

TEST_P(Drive, AppliesOnlyStrictlyBelowMaxspeed) {
  const DriveCase& c = GetParam();
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  Game& g = h.g();
  Player& p = g.player;
  p.maxspeed = c.maxspeed;
  p.run = 0;  // no push of its own: the test sees the drive by the cleared jump
  p.jump = 5;
  g.physics.setVelocity(p.obj, c.vx, 0);
  movePlayer1(g);
  EXPECT_EQ(p.jump, c.drives ? 0 : 5);
  step(h);
  // The damping works either way.
  EXPECT_LT(std::abs(manVelocity(h).x), std::abs(c.vx));
}

INSTANTIATE_TEST_SUITE_P(
    Movement, Drive,
    ::testing::Values(DriveCase{"belowOnLand", 250, 247.5, true}, DriveCase{"aboveOnLand", 250, 255, false},
                      DriveCase{"aboveLeftOnLand", 250, -255, false}, DriveCase{"belowLeftOnLand", 250, -247.5, true},
                      DriveCase{"belowInWater", 125, 120, true}, DriveCase{"aboveInWater", 125, 127.5, false},
                      DriveCase{"exactlyAtTheLimit", 255, 255, false},
                      DriveCase{"exactlyAtTheLeftLimit", 255, -255, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Drive, FullSpeedIsASawtoothBelowTheLimit) {
  Harness h;
  playLevel(h, flatLevel());
  settle(h);
  h.tick({keyDown("right")});
  h.ticks(60);
  double lo = 1e9, hi = 0;
  for (int i = 0; i < 90; ++i) {
    h.tick();
    lo = std::min(lo, manVelocity(h).x);
    hi = std::max(hi, manVelocity(h).x);
  }
  // The drive stops on the frame after the speed passes 250; the damping pulls it back.
  EXPECT_GT(hi, 250);
  EXPECT_LT(hi, 252);
  EXPECT_GT(lo, 215);
  EXPECT_LT(lo, 230);
}

}  // namespace
}  // namespace hs::test
