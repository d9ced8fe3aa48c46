#include <gtest/gtest.h>

#include <string>

#include "support/player_fixtures.h"
#include "world/platforms.h"

namespace hs::test {
namespace {

// Platform 1 over the start: its middle line at 230, its top at 223.5, so standing
// on it puts his centre at 204.
LevelDescription platformLevel(double startY, int verticalScroll = 0) {
  LevelDescription d = flatLevel();
  d.platformLayout = {{1, 124.5, 230}};
  d.playerStart = {124.5, startY};
  d.verticalScroll = verticalScroll;
  return d;
}

TEST(OneWayPlatform, AJumpFromBelowPassesUpThroughAndLandsOnTop) {
  Harness h;
  playLevel(h, platformLevel(262.5));
  settle(h);
  Game& g = h.g();
  const Ledge& ledge = g.platforms[0];
  ASSERT_EQ(ledge.physon, 0);  // he stands below it

  h.tick({keyDown("l")});
  double highest = man(h).y;
  for (int t = 0; t < 60; ++t) {
    h.frame();
    const double foot = man(h).y + 19, middle = g.obj(ledge.obj).y;
    EXPECT_EQ(ledge.physon, foot <= middle ? 1 : 0) << "frame " << t;
    EXPECT_EQ(g.physics.hasBody(ledge.obj), ledge.physon == 1) << "frame " << t;
    step(h);
    highest = std::min(highest, man(h).y);
  }
  EXPECT_LT(highest + 19.5, 223.5);  // his feet went above its top
  EXPECT_NEAR(man(h).y, 204, 1);
  EXPECT_EQ(manVelocity(h).y, 0);
  EXPECT_EQ(ledge.physon, 1);
}

TEST(OneWayPlatform, AFallFromAboveLandsAndStays) {
  Harness h;
  playLevel(h, platformLevel(150));
  h.ticks(60);
  EXPECT_NEAR(man(h).y, 204, 1);
  EXPECT_EQ(manVelocity(h).y, 0);
  EXPECT_EQ(h.g().platforms[0].physon, 1);
}

TEST(OneWayPlatform, StaysSolidWhileTheWorldScrollsWithHim) {
  Harness h;
  playLevel(h, platformLevel(150, 1));
  h.ticks(60);
  Game& g = h.g();
  // Landing took him below 190, so the world moved up, the platform with it.
  EXPECT_NEAR(man(h).y, 190, 1);
  EXPECT_NEAR(g.obj(g.platforms[0].obj).y, man(h).y + 26, 1);
  EXPECT_EQ(manVelocity(h).y, 0);
  EXPECT_EQ(g.platforms[0].physon, 1);
}

TEST(OneWayPlatform, AParkedPlatformLosesItsBodyOnTheFirstCheck) {
  Harness h;
  playLevel(h, platformLevel(150));
  h.ticks(60);
  Game& g = h.g();
  ASSERT_EQ(g.platforms[0].physon, 1);

  // The next level places no platform: its start parks this one far above, body and all.
  h.setLevel(2, flatLevel());
  h.enterLevel(2);
  h.frame();
  EXPECT_EQ(g.obj(g.platforms[0].obj).y, -1000);
  EXPECT_EQ(g.platforms[0].physon, 0);
  EXPECT_FALSE(g.physics.hasBody(g.platforms[0].obj));
}

struct LineCase {
  const char* name;
  double footAboveMiddle;  // how far his foot line (y + 19) is above the platform's middle line
  int physonBefore;
  int physonAfter;
};

class FootLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FootLine, MakesThePlatformSolidAtOrAboveItsMiddle) {
  const LineCase& c = GetParam();
  Harness h;
  h.start();
  Game& g = h.g();
  Ledge& ledge = g.platforms[0];
  Node& n = g.obj(ledge.obj);
  n.x = 200, n.y = 230;
  if (c.physonBefore == 1) g.physics.addBody(ledge.obj, BodyDef::staticBody(1, 0.3));
  ledge.physon = c.physonBefore;
  man(h).y = 230 - c.footAboveMiddle - 19;

  checkPlatforms(g);

  EXPECT_EQ(ledge.physon, c.physonAfter);
  EXPECT_EQ(g.physics.hasBody(ledge.obj), c.physonAfter == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, FootLine,
    ::testing::Values(LineCase{"standingOnItKeeps", 7, 1, 1}, LineCase{"standingOnItGains", 7, 0, 1},
                      LineCase{"onTheMiddleLineKeeps", 0, 1, 1}, LineCase{"onTheMiddleLineGains", 0, 0, 1},
                      LineCase{"justBelowLoses", -0.25, 1, 0}, LineCase{"justBelowStaysOpen", -0.25, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hs::test
