#include <gtest/gtest.h>

#include <string>

#include "player/player.h"
#include "support/player_fixtures.h"

namespace hs::test {
namespace {

void placeMan(Harness& h, double x, double y) {
  man(h).x = x;
  man(h).y = y;
}

void placeWater(Harness& h, int slot, Rect r) {
  Node& w = h.g().obj(h.g().waterBlocks[slot - 1]);
  w.x = r.x, w.y = r.y, w.width = r.w, w.height = r.h;
}

struct FootCase {
  const char* name;
  int slot;
  Rect water;
  double x, y;  // the caveman's centre; his foot point is 16 below it
  int wet;
};

class FootPoint : public ::testing::TestWithParam<FootCase> {};

TEST_P(FootPoint, IsInsideABlockWithStrictBounds) {
  const FootCase& c = GetParam();
  Harness h;
  h.start();
  placeWater(h, c.slot, c.water);
  placeMan(h, c.x, c.y);
  Player& p = h.g().player;

  checkWater(h.g());

  EXPECT_EQ(p.inwater, c.wet);
  // Entering takes effect in the same call.
  EXPECT_EQ(p.maxjump, c.wet ? -135 : -270);
  EXPECT_EQ(p.maxspeed, c.wet ? 125 : 250);
}

// The block at (100, 100), 40 x 20, spans x 80..120 and y 90..110.
const Rect kBlock{100, 100, 40, 20};

INSTANTIATE_TEST_SUITE_P(
    Water, FootPoint,
    ::testing::Values(
        FootCase{"footInTheMiddle", 1, kBlock, 100, 84, 1}, FootCase{"onTheLeftEdge", 1, kBlock, 80, 84, 0},
        FootCase{"justInsideTheLeftEdge", 1, kBlock, 80.5, 84, 1}, FootCase{"onTheRightEdge", 1, kBlock, 120, 84, 0},
        FootCase{"justInsideTheRightEdge", 1, kBlock, 119.5, 84, 1}, FootCase{"onTheSurface", 1, kBlock, 100, 74, 0},
        FootCase{"justBelowTheSurface", 1, kBlock, 100, 74.5, 1}, FootCase{"onTheBottom", 1, kBlock, 100, 94, 0},
        FootCase{"justAboveTheBottom", 1, kBlock, 100, 93.5, 1}, FootCase{"centreInFootBelow", 1, kBlock, 100, 100, 0},
        FootCase{"centreAboveFootIn", 1, kBlock, 100, 80, 1}, FootCase{"lastSlotCounts", 5, kBlock, 100, 84, 1},
        FootCase{"emptyBlockAtTheFoot", 1, Rect{100, 100, 0, 0}, 100, 84, 0},
        FootCase{"flatBlockAtTheFoot", 1, Rect{100, 100, 40, 0}, 100, 84, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaterLimits, HalveOnEnteringDoubleOnLeavingAndReturnExactly) {
  Harness h;
  h.start();
  placeWater(h, 2, kBlock);
  Player& p = h.g().player;
  for (int dive = 0; dive < 100; ++dive) {
    placeMan(h, 100, 84);
    for (int frame = 0; frame < 3; ++frame) {  // staying in changes nothing more
      checkWater(h.g());
      ASSERT_EQ(p.inwater, 1);
      ASSERT_EQ(p.maxjump, -135);
      ASSERT_EQ(p.maxspeed, 125);
    }
    placeMan(h, 100, 200);
    for (int frame = 0; frame < 2; ++frame) {
      checkWater(h.g());
      ASSERT_EQ(p.inwater, 0);
      ASSERT_EQ(p.maxjump, -270);
      ASSERT_EQ(p.maxspeed, 250);
    }
  }
}

TEST(WaterLimits, ALevelStartedWetDriesOnItsFirstFrame) {
  Harness h;
  h.start();
  Player& p = h.g().player;
  p.inwater = 1;
  p.maxjump = -135;
  p.maxspeed = 125;
  h.setLevel(1, flatLevel());
  h.enterLevel(1);
  h.tick();
  EXPECT_EQ(p.inwater, 0);
  EXPECT_EQ(p.maxjump, -270);
  EXPECT_EQ(p.maxspeed, 250);
}

struct SinkCase {
  const char* name;
  bool inWater;
  double vy;  // exact in m/s
  double brake;
};

class SinkBrake : public ::testing::TestWithParam<SinkCase> {};

// Velocity after one step that follows either checkWater or a force given by hand.
Vec2 afterStep(const SinkCase& c, bool byHand) {
  Harness h;
  playLevel(h, c.inWater ? flatLevelWithWater(Rect{300, 250, 600, 100}) : flatLevel());
  settle(h);
  Game& g = h.g();
  EXPECT_EQ(g.player.inwater, c.inWater ? 1 : 0);
  g.physics.setVelocity(g.player.obj, 0, c.vy);
  if (byHand) {
    if (c.brake != 0) g.physics.applyForce(g.player.obj, 0, c.brake, man(h).x, man(h).y);
  } else {
    checkWater(g);
  }
  step(h);
  return manVelocity(h);
}

TEST_P(SinkBrake, HoldsBackOnlyAFastSinkInWater) {
  const SinkCase& c = GetParam();
  EXPECT_EQ(afterStep(c, false), afterStep(c, true));
}

INSTANTIATE_TEST_SUITE_P(Water, SinkBrake,
                         ::testing::Values(SinkCase{"fastSink", true, 150, -75},
                                           SinkCase{"justOverFifty", true, 52.5, -26.25},
                                           SinkCase{"slowSink", true, 45, 0}, SinkCase{"rising", true, -60, 0},
                                           SinkCase{"fallingOnLand", false, 150, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaterRun, FullSpeedIntoAPoolHalvesAndBackOutRecovers) {
  // A pool over the floor from x 500 to 900 of the level.
  Harness h;
  playLevel(h, flatLevelWithWater(Rect{700, 250, 400, 100}));
  settle(h);
  Player& p = h.g().player;
  h.tick({keyDown("right")});
  double fastestInWater = 0, slowestInWater = 1e9, slowestLate = 1e9;
  int wetFrames = 0, dryAfter = 0;
  for (int t = 0; t < 320; ++t) {
    h.frame();
    // The limits always match the water state left by the frame.
    EXPECT_EQ(p.maxspeed, p.inwater ? 125 : 250) << "tick " << t;
    EXPECT_EQ(p.maxjump, p.inwater ? -135 : -270) << "tick " << t;
    step(h);
    const double vx = manVelocity(h).x;
    if (p.inwater) {
      ++wetFrames;
      if (wetFrames > 30) {
        fastestInWater = std::max(fastestInWater, vx);
        slowestInWater = std::min(slowestInWater, vx);
      }
    } else if (wetFrames > 0) {
      ++dryAfter;
      if (dryAfter > 60) slowestLate = std::min(slowestLate, vx);
    }
  }
  ASSERT_GT(wetFrames, 40);
  ASSERT_GT(dryAfter, 61);
  // In water the drive stops at 125 and the damping takes off the overshoot (the
  // half-speed drive still beats the damping there, so the sawtooth peaks near 140);
  // out of it full speed returns.
  EXPECT_LT(fastestInWater, 141);
  EXPECT_GT(slowestInWater, 120);
  EXPECT_GT(slowestLate, 215);
}

}  // namespace
}  // namespace hs::test
