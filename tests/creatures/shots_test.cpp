/*
 * Drives the enemy fireball step by itself on a loaded level and checks aim, firing rhythm, slot
 * choice, flight and reset. Five slots are shared by all shooters, and a slot's alpha tells its
 * state: 1 in flight, 0 free. Tests place shooters before load() and set positions and timers
 * after it, because loading runs a frame that moves things. Setting shoot1timer to -1 makes a
 * shooter due on the next fire(), and that same call also moves the new shot once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "creatures/shots.h"
#include "support/creature_fixtures.h"

namespace hs::test {
namespace {

constexpr const char* kFire = "sounds/fireshoot1.wav";

// A loaded level with shooters placed where they may fire; the tests call the
// step directly, so the fireballs never reach the caveman.
struct Shooters : CreatureLevel {
  void shooter(int k, double x, double y, int shoots, int look = kWasp) {
    enemy(k, {.x = x, .y = y, .w = 30, .h = 30, .look = look, .fly = 1, .way = 0, .shoots = shoots});
  }
  /// After the load frame's physics step, back to round numbers.
  void at(int k, double x, double y) {
    enemyObj(k).x = x;
    enemyObj(k).y = y;
  }
  void fire() { updateEnemyshoot1s(g()); }
  std::vector<double> alphas() {
    std::vector<double> a;
    for (int k = 1; k <= 5; ++k) a.push_back(shotObj(k).alpha);
    return a;
  }
};

TEST(Fireballs, AimAtTheCavemanNoFasterThanFiveOnEitherAxis) {
  struct Case {
    double dx, dy;
    double p1x, p1y;
  };
  // The expected speed is the offset halved until neither axis is beyond 5: 400, -100 halved seven
  // times gives 3.125, -0.78125. Exactly 5 is kept, so 320 stops at 5 after six halvings while 321
  // needs a seventh, 2.5078125. Halving is exact in binary, so EXPECT_EQ on doubles is fine.
  const Case cases[] = {
      {400, -100, 3.125, -0.78125}, {3, -1, 3, -1}, {0, 0, 0, 0},           {5, -5, 5, -5}, {5.5, 0, 2.75, 0},
      {-12, 3, -3, 0.75},           {0, 320, 0, 5}, {0, 321, 0, 2.5078125},
  };
  for (const Case& c : cases) {
    Shooters L;
    L.shooter(1, 300, 100, 1);
    L.load();
    L.at(1, 300, 100);
    L.man().x = 300 + c.dx;
    L.man().y = 100 + c.dy;
    L.enemy(1).shoot1timer = -1;
    L.fire();
    const EnemyShot& f = L.g().enemyShots[0];
    EXPECT_EQ(f.p1x, c.p1x) << c.dx << ", " << c.dy;
    EXPECT_EQ(f.p1y, c.p1y) << c.dx << ", " << c.dy;
    // The flight pass of the same frame already moves and spins it once.
    EXPECT_EQ(L.shotObj(1).x, 300 + c.p1x);
    EXPECT_EQ(L.shotObj(1).y, 100 + c.p1y);
    EXPECT_EQ(L.shotObj(1).rotation, 3 * c.p1x);
    EXPECT_EQ(L.shotObj(1).alpha, 1);
  }
}

TEST(Fireballs, OneShooterFiresEverySixthFrameIntoTheLowestFreeSlot) {
  Shooters L;
  L.shooter(1, 400, 100, 5);
  L.load();
  // From 5 the timer needs six steps to fall to -1, so the first shot comes on frame 7, and each
  // later turn six frames after the last.
  L.enemy(1).shoot1timer = 5;
  L.h.audio.clear();
  std::vector<int> firedOn;
  std::vector<int> slots;
  for (int f = 1; f <= 50; ++f) {
    if (f == 38) L.shotObj(3).alpha = 0;  // slot 3 comes free
    // Taken after slot 3 is cleared but before the step, so a change from 0 to 1 can only be a new
    // shot.
    const std::vector<double> before = L.alphas();
    L.fire();
    for (int k = 0; k < 5; ++k)
      if (L.shotObj(k + 1).alpha == 1 && before[k] == 0) {
        firedOn.push_back(f);
        slots.push_back(k + 1);
      }
  }
  // Five a second while slots are free; with all five out the turn on frame 37 is lost.
  EXPECT_EQ(firedOn, (std::vector<int>{7, 13, 19, 25, 31, 43}));
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 3}));
  EXPECT_EQ(L.played(kFire), 6);
}

TEST(Fireballs, TwoShootersShareThePoolByLowestFreeSlotWithinTheirOwnReach) {
  Shooters L;
  L.shooter(1, 400, 100, 2);
  L.shooter(2, 300, 60, 5);
  L.load();
  L.at(1, 400, 100);
  L.man().x = 220;
  L.man().y = 262.5;
  L.h.audio.clear();
  L.enemy(1).shoot1timer = -1;
  L.enemy(2).shoot1timer = -1;
  L.fire();
  EXPECT_EQ(L.alphas(), (std::vector<double>{1, 1, 0, 0, 0}));
  // The first shooter's offset of -180, 162.5 halved six times gives -2.8125 sideways. The second
  // one, near x 300, would give about -1.25, so the value tells whose shot this is.
  EXPECT_EQ(L.g().enemyShots[0].p1x, -2.8125) << "slot 1 is the first shooter's";
  L.enemy(1).shoot1timer = -1;
  L.enemy(2).shoot1timer = -1;
  L.fire();
  EXPECT_EQ(L.alphas(), (std::vector<double>{1, 1, 1, 0, 0}))
      << "slots 1 and 2 are busy: the first shooter loses its turn";
  // A lost turn restarts the timer just as a shot does, so the shooter doesn't retry on the next
  // frame.
  EXPECT_EQ(L.enemy(1).shoot1timer, 4);
  EXPECT_EQ(L.played(kFire), 3);
}

TEST(Fireballs, ShooterStopsAtOnceWhenKilledOrOutOfRangeAndItsShotsFlyOn) {
  struct Case {
    double x, y, health;
  };
  const Case cases[] = {{400, 100, 0}, {400, 100, -10}, {760, 100, 1}, {-101, 100, 1}, {400, 0, 1}, {400, 501, 1}};
  for (const Case& c : cases) {
    Shooters L;
    L.shooter(1, 400, 100, 5);
    L.load();
    L.enemy(1).shoot1timer = -1;
    L.fire();
    ASSERT_EQ(L.shotObj(1).alpha, 1);
    const double x = L.shotObj(1).x;
    L.enemy(1).health = c.health;
    L.enemyObj(1).x = c.x;
    L.enemyObj(1).y = c.y;
    // Twelve steps span two six-frame turns, so a shooter that only skipped one turn would still
    // be caught firing.
    for (int f = 0; f < 12; ++f) L.fire();
    EXPECT_EQ(L.alphas(), (std::vector<double>{1, 0, 0, 0, 0})) << c.x << ", " << c.y << ", health " << c.health;
    EXPECT_EQ(L.shotObj(1).x, x + 12 * L.g().enemyShots[0].p1x);
  }
}

TEST(Fireballs, ShootsBeyondThePoolReachesOnlyTheFiveSlots) {
  Shooters L;
  L.shooter(1, 400, 100, 9);
  L.load();
  L.h.audio.clear();
  for (int k = 1; k <= 4; ++k) {
    L.shotObj(k).alpha = 1;
    // Inside the sideways bounds, so the flight pass doesn't free these slots before the shooter
    // looks for one.
    L.shotObj(k).x = 300;
  }
  L.enemy(1).shoot1timer = -1;
  L.fire();
  EXPECT_EQ(L.shotObj(5).alpha, 1);
  L.enemy(1).shoot1timer = -1;
  L.fire();
  // The second turn finds all five slots busy, and a lost turn plays no sound.
  EXPECT_EQ(L.played(kFire), 1);
}

TEST(Fireballs, FlightIsBoundedSidewaysOnly) {
  struct Case {
    double x, y, p1x, p1y;
    bool flies;
  };
  // The bound is tested after the move: 698 + 3 = 701 frees the slot while 697 + 3 = 700 keeps it,
  // and on the left -101 frees while -100 keeps.
  const Case cases[] = {{698, 100, 3, 0, false}, {697, 100, 3, 0, true},  {-98, 100, -3, 0, false},
                        {-97, 100, -3, 0, true}, {300, 5000, 0, 5, true}, {300, -5000, 0, -5, true}};
  for (const Case& c : cases) {
    Shooters L;
    L.load();
    EnemyShot& f = L.g().enemyShots[0];
    Node& n = L.shotObj(1);
    n.alpha = 1, n.x = c.x, n.y = c.y;
    f.p1x = c.p1x, f.p1y = c.p1y;
    L.fire();
    EXPECT_EQ(n.alpha, c.flies ? 1 : 0) << c.x << ", " << c.y;
    EXPECT_EQ(n.x, c.x + c.p1x) << "a freed slot stays where it left";
    L.fire();
    EXPECT_EQ(n.x, c.x + (c.flies ? 2 : 1) * c.p1x);
  }
}

TEST(Fireballs, SkeletonTrexFiringResetsTheAnimationCounter) {
  Shooters L;
  L.shooter(1, 400, 100, 1, 9);
  L.load();
  L.g().enemy1animator = 15;
  L.enemy(1).shoot1timer = -1;
  L.fire();
  EXPECT_EQ(L.g().enemy1animator, 2);
}

TEST(Fireballs, LevelStartFreesEveryFireballInFlight) {
  Shooters L;
  L.load();
  for (int k = 1; k <= 5; ++k) {
    L.shotObj(k).alpha = 1;
    L.shotObj(k).x = 300;
  }
  // Clearing levelRunning makes the next tick start the level again, which is where the slots are
  // freed.
  L.g().levelRunning = 0;
  L.h.tick();
  EXPECT_EQ(L.alphas(), (std::vector<double>{0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace hs::test
