/*
 * Follows hammers from the throw to their return, mostly by calling checkWeapons directly on a
 * loaded level. A hammer is either parked or in play with a physics body, and there are five to
 * share. attackon 2 asks for a throw and becomes 1 once it has been made. The last test covers the
 * splash pictures, which have a counter of their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "creatures/hammers.h"
#include "support/creature_fixtures.h"

namespace hs::test {
namespace {

constexpr const char* kThrow = "sounds/throw1.wav";

// Hammer k in play at (x, y) with the given velocity, as if thrown a while ago.
void inPlay(CreatureLevel& L, int k, double x, double y, double vx, double vy) {
  Hammer& h = L.hammer(k);
  L.hammerObj(k).x = x;
  L.hammerObj(k).y = y;
  // The body has to exist before it can be given a velocity.
  L.g().physics.addBody(h.obj, BodyDef::dynamicBody(2, 5));
  L.g().physics.setVelocity(h.obj, vx, vy);
  h.onoff = 1;
  h.health = 1;
}

// All three signs must agree: switched off, moved down to y 2000 and without a body. x is not
// looked at, because retiring a hammer leaves it unchanged.
bool parked(CreatureLevel& L, int k) {
  return L.hammer(k).onoff == 0 && L.hammerObj(k).y == 2000 && !L.g().physics.hasBody(L.hammer(k).obj);
}

TEST(Hammers, LevelStartLeavesAllFiveParked) {
  CreatureLevel L;
  L.load();
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(parked(L, k)) << "hammer " << k;
}

TEST(Hammers, ThrowGoesTheWayTheCavemanFaces) {
  for (int facing : {1, -1}) {
    CreatureLevel L;
    L.load();
    Player& p = L.g().player;
    p.wasrun = facing;
    p.attackon = 2;
    // Noted before the call, as the hammer's start is measured from here: 15 ahead of him and 20
    // above his centre.
    const double mx = L.man().x, my = L.man().y;
    checkWeapons(L.g());
    EXPECT_EQ(p.attackon, 1);
    EXPECT_EQ(L.played(kThrow), 1);
    EXPECT_EQ(L.hammer(1).onoff, 1);
    EXPECT_EQ(L.hammer(1).health, 1);
    EXPECT_TRUE(L.g().physics.hasBody(L.hammer(1).obj));
    EXPECT_EQ(L.hammerObj(1).x, mx + 15 * facing);
    EXPECT_EQ(L.hammerObj(1).y, my - 20);
    EXPECT_EQ(L.hammerObj(1).image, facing > 0 ? "images/hammer1.png" : "images/hammer2.png");
    for (int k = 2; k <= 5; ++k) EXPECT_TRUE(parked(L, k)) << "only one hammer per throw";

    // Just the physics runs, so checkWeapons cannot take the hammer back before its flight is
    // measured.
    L.h.runner.physics();
    L.h.runner.physics();
    const Vec2 v = L.g().physics.velocity(L.hammer(1).obj);
    // Multiplying by facing turns a throw to the left into the same positive test.
    EXPECT_GT(v.x * facing, 300) << "flies the way he faces";
    EXPECT_GT(L.hammerObj(1).rotation * facing, 0) << "tumbles forward";
    EXPECT_LT(std::abs(L.hammerObj(1).rotation), 200) << "a tumble, not a blur";
  }
}

TEST(Hammers, OnePressThrowsOneHammerAndShowsTheThrowingImageForTwoFrames) {
  CreatureLevel L;
  L.load();
  L.h.tick({InputEvent::keyEvent("k", "down")});
  EXPECT_EQ(L.played(kThrow), 1);
  EXPECT_EQ(L.man().image, "images/manRT1.png");
  L.h.tick();
  EXPECT_EQ(L.man().image, "images/manRT1.png");
  L.h.tick();
  EXPECT_NE(L.man().image, "images/manRT1.png");
  L.h.ticks(30);  // the key is still held
  EXPECT_EQ(L.played(kThrow), 1);
  L.h.tick({InputEvent::keyEvent("p", "up"), InputEvent::keyEvent("k", "down")});
  EXPECT_EQ(L.played(kThrow), 2) << "a new press throws again";
}

TEST(Hammers, WithAllFiveFlyingFastAPressThrowsNothing) {
  CreatureLevel L;
  L.load();
  // At 2.5 a hammer is neither slow enough to be taken for a new throw nor at rest, so all five
  // stay busy.
  for (int k = 1; k <= 5; ++k) inPlay(L, k, 300 + 20 * k, 100, 2.5, 0);
  L.g().player.attackon = 2;
  checkWeapons(L.g());
  EXPECT_EQ(L.played(kThrow), 0);
  // The request is not used up. It stays at 2, which is why the second call below throws without
  // another press.
  EXPECT_EQ(L.g().player.attackon, 2);

  // A nearly still one may be taken again, the lowest first.
  L.g().physics.setVelocity(L.hammer(4).obj, 1.9, -1.9);
  L.g().physics.setVelocity(L.hammer(5).obj, 1, 1);
  checkWeapons(L.g());
  EXPECT_EQ(L.played(kThrow), 1);
  EXPECT_EQ(L.hammerObj(4).y, L.man().y - 20);
  EXPECT_EQ(L.hammerObj(5).y, 100);
}

TEST(Hammers, RetiredWhenAtRestDroppedOffOrSpent) {
  struct Case {
    double x, y, vx, vy, health;
    bool retired;
  };
  // The rows stand in pairs around each limit: 0.29 on both axes is rest but 0.31 on one is not, y
  // 401 is too low but 400 is not, and x is kept at 524 and -44 but not at 525 and -45.
  const Case cases[] = {
      {300, 100, 0.29, -0.29, 1, true},  // at rest
      {300, 100, 0.31, 0, 1, false},    {300, 100, 0, -0.31, 1, false},
      {300, 401, 50, 50, 1, true},      {300, 400, 50, 50, 1, false},
      {525, 100, 50, 50, 1, true},      {524, 100, 50, 50, 1, false},
      {-45, 100, 50, 50, 1, true},      {-44, 100, 50, 50, 1, false},
      {300, 100, 50, 50, 0, true},  // has hit an enemy
  };
  for (const Case& c : cases) {
    CreatureLevel L;
    L.load();
    inPlay(L, 1, c.x, c.y, c.vx, c.vy);
    L.hammer(1).health = c.health;
    checkWeapons(L.g());
    EXPECT_EQ(parked(L, 1), c.retired) << c.x << ", " << c.y << " v " << c.vx << ", " << c.vy << " health " << c.health;
    EXPECT_EQ(L.hammerObj(1).x, c.x) << "x stays where it was";
  }
}

TEST(Hammers, TakenBackWhenLyingLowerThanHisCentreWithin26Units) {
  struct Case {
    double dx, dy;
    bool taken;
  };
  // The hammer must be strictly lower than his centre, so dy 0 fails and 0.1 passes; sideways 25.9
  // is near enough and 26 is not.
  const Case cases[] = {{25.9, 1, true}, {26, 1, false}, {-25.9, 1, true},
                        {-26, 1, false}, {0, 0, false},  {0, 0.1, true}};
  for (const Case& c : cases) {
    CreatureLevel L;
    L.load();
    // Moving at 50 it cannot count as at rest, so being parked must come from its place beside
    // him.
    inPlay(L, 1, L.man().x + c.dx, L.man().y + c.dy, 0, 50);
    checkWeapons(L.g());
    EXPECT_EQ(parked(L, 1), c.taken) << c.dx << ", " << c.dy;
  }
}

TEST(Hammers, HammerAtRestVanishesOnTheNextFrame) {
  CreatureLevel L;
  L.load();
  inPlay(L, 1, 400, 274, 0, 0);  // lying on the floor
  L.h.tick();
  EXPECT_TRUE(parked(L, 1));
}

// Where a thrown hammer first comes down on the floor, ahead of the throw.
double landing(double runningSpeed, int facing = 1) {
  CreatureLevel L;
  L.load();
  Game& g = L.g();
  g.physics.setVelocity(g.player.obj, runningSpeed * facing, 0);
  g.player.wasrun = facing;
  g.player.attackon = 2;
  checkWeapons(g);
  const Node& n = L.hammerObj(1);
  const double x0 = n.x;
  double vy = 0;
  for (int t = 0; t < 60; ++t) {
    L.h.runner.physics();
    const double now = g.physics.velocity(L.hammer(1).obj).y;
    // In free flight gravity makes the downward speed grow from step to step, so a drop of more
    // than 1 means the floor was hit. The first step is skipped because vy still holds its
    // starting 0 and the upward throw would look like such a drop.
    if (t > 0 && now < vy - 1) return (n.x - x0) * facing;
    vy = now;
  }
  return -1;
}

// The -1 for a throw that never lands fails the lower limits too.
TEST(Hammers, StandingThrowLandsAThirdOfAScreenAheadAndARunningOneFurther) {
  const double standing = landing(0);
  const double running = landing(250);
  const double left = landing(0, -1);
  char buf[64];
  std::snprintf(buf, sizeof buf, "standing %.1f, running %.1f", standing, running);
  // Writes both distances into the test report, so they can be read even when the test passes.
  RecordProperty("landing", buf);
  EXPECT_GT(standing, 130);
  EXPECT_LT(standing, 190);
  EXPECT_NEAR(left, standing, 5) << "the same throw to the left";
  EXPECT_GT(running, standing + 60);
  EXPECT_LT(running, 400) << "still lands near the screen";
}

TEST(Hammers, SplashShowsFiveFramesThenHides) {
  CreatureLevel L;
  L.load();
  BloodSplat& b = L.g().bloodSplats[2];
  // Setting the count to 1 starts a splash; it then moves on by one a frame.
  b.count = 1;
  for (int f = 1; f <= 5; ++f) {
    updateExplode1s(L.g());
    EXPECT_TRUE(L.obj(b.obj).visible);
    EXPECT_EQ(L.obj(b.obj).image, "images/blood" + std::to_string(f) + ".png");
  }
  for (int f = 0; f < 3; ++f) {
    updateExplode1s(L.g());
    EXPECT_FALSE(L.obj(b.obj).visible);
    // The count stops at 6, so a finished splash stays hidden and does not start again.
    EXPECT_EQ(b.count, 6);
  }
}

}  // namespace
}  // namespace hs::test
