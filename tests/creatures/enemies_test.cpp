/*
 * Builds small levels through CreatureLevel, runs the game frame by frame and checks how enemies
 * move, die, turn and animate. After enter() the first tick is the load frame, while load() has
 * already run it, so tick counts differ by one between the two. Enemy settings go in before the
 * level starts; afterwards enemy(k) gives the live slot and enemyObj(k) its scene node, with k
 * counted from 1. Several tests write to those two directly to reach a state at once. The
 * animation tests depend on enemy1animator, one counter shared by the slots, so slot order matters
 * there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "creatures/enemies.h"
#include "creatures/hits.h"
#include "support/case_names.h"
#include "support/creature_fixtures.h"

namespace hs::test {
namespace {

constexpr const char* kDie = "sounds/die1.wav";
constexpr const char* kTrexDie = "sounds/trexdie1.wav";

// ---- Movement modes -------------------------------------------------------

struct HoverCase {
  double x, way;
};
// GoogleTest prints the parameter with this when a case fails.
std::ostream& operator<<(std::ostream& o, const HoverCase& c) { return o << "x " << c.x << " way " << c.way; }

class Hovering : public ::testing::TestWithParam<HoverCase> {};

// With fly 1 neither gravity nor way may touch the height, so y is compared exactly, without a
// tolerance. The 300 ticks are the ten seconds of the name at 30 a second.
TEST_P(Hovering, HoldsItsHeightForTenSeconds) {
  CreatureLevel L;
  L.enemy(1, {.x = GetParam().x, .y = 150, .w = 40, .h = 30, .look = kPterodactyl, .fly = 1, .way = GetParam().way});
  L.enter();
  for (int t = 0; t < 300; ++t) {
    L.h.tick();
    ASSERT_EQ(L.enemyObj(1).y, 150) << "tick " << t + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Enemies, Hovering,
                         ::testing::Values(HoverCase{300, -1}, HoverCase{300, 0}, HoverCase{100, 2.5},
                                           HoverCase{700, -1}),
                         PrintedName());  // the last one outside the walking window

TEST(Enemies, FallingEnemyReentersFromTheTopAndARisingOneIsHeldThere) {
  struct Case {
    double y, way, health;
    std::vector<double> ys;  // y after each tick, the load frame first
  };
  // Falling by 5 from 340 gives 345 and 350; the next frame shows -50 in place of 355, and the
  // fall goes on to -45. Rising by 3 from -40 reaches -49, and as -52 would lie above the top, y
  // is held at -50 from then on.
  const Case cases[] = {
      {340, 5, 1, {345, 350, -50, -45}},
      {-40, -3, 1, {-43, -46, -49, -50, -50, -50}},
      {340, 5, 0, {345, 350, 355, 360}},  // dead: not brought back, and no death is carried out
  };
  for (const Case& c : cases) {
    CreatureLevel L;
    L.enemy(1, {.x = 300, .y = c.y, .w = 30, .h = 30, .look = kFlame, .fly = 2, .way = c.way, .health = c.health});
    L.enter();
    for (std::size_t t = 0; t < c.ys.size(); ++t) {
      L.h.tick();
      EXPECT_EQ(L.enemyObj(1).y, c.ys[t]) << "start " << c.y << " way " << c.way << " tick " << t + 1;
    }
    EXPECT_EQ(L.played(kDie), 0);
    // A death that is carried out takes the body away, so a body still present shows that none
    // happened, even in the case with health 0.
    EXPECT_TRUE(L.g().physics.hasBody(L.enemy(1).obj));
  }
}

TEST(Enemies, DriftingEnemyMovesOnlyInsideItsWindowAndNeverFalls) {
  struct Case {
    double x, y, way;
    double end;
  };
  // From y 1, twelve steps of -2.5 reach -29, still inside the window; the thirteenth gives 1 -
  // 32.5 = -31.5, which is outside, and there the movement ends. The remaining ticks of the 40
  // show that it neither rises further nor falls back. The other rows must end where they began.
  const Case cases[] = {
      {300, 1, -2.5, -31.5},  // rises until it has left the window at y -30
      {300, -40, -2.5, -40},  // above the window: holds still
      {520, 100, -2.5, 100},  // right of the window
      {300, 100, 0, 100},
  };
  for (const Case& c : cases) {
    CreatureLevel L;
    L.enemy(1, {.x = c.x, .y = c.y, .w = 20, .h = 20, .look = kFlame, .fly = 3, .way = c.way, .health = 1000});
    L.enter();
    L.h.ticks(40);
    EXPECT_NEAR(L.enemyObj(1).y, c.end, 1e-3) << c.x << ", " << c.y;
    EXPECT_NEAR(L.enemyObj(1).x, c.x, 1e-3) << c.x << ", " << c.y;
  }
}

// ---- Deaths ---------------------------------------------------------------

TEST(Enemies, SlotGivenNoHealthDiesOnTheFirstFrameOnce) {
  // look selects the kind of enemy, placed tells whether the level sets the slot up as a full
  // enemy, and trexDies is how often the second death sound must play beside the common one.
  struct Case {
    int look;
    bool placed;
    int trexDies;
  };
  // Look 9 is the one row that adds the T. rex sound. The last row never places its enemy, yet the
  // slot must still go through its death because its health is 0.
  const Case cases[] = {{0, true, 0}, {6, true, 0}, {9, true, 1}, {1, false, 0}};
  for (const Case& c : cases) {
    CreatureLevel L;
    if (c.placed) {
      L.enemy(3, {.x = 300, .y = 100, .look = c.look, .health = 0});
    } else {
      // The level data counts slots from 0, so index 2 here is the slot that enemy(3) reads below.
      L.d.enemySlots[2].look = c.look;
      L.d.enemySlots[2].health = 0;
    }
    L.enter();
    L.h.tick();
    // Read after the first tick, so that whatever the load frame did to y stays out of the slide
    // measured further down.
    const double y1 = L.enemyObj(3).y;
    EXPECT_EQ(L.played(kDie), 1) << "look " << c.look;
    EXPECT_EQ(L.played(kTrexDie), c.trexDies) << "look " << c.look;
    // A health of -10 marks a death already carried out. If it stayed at 0 the slot would die
    // again on the next frame and repeat its sounds, which the later counts of 1 rule out.
    EXPECT_EQ(L.enemy(3).health, -10);
    EXPECT_FALSE(L.g().physics.hasBody(L.enemy(3).obj));
    L.h.ticks(10);
    // The body is gone by now, yet the node must keep moving: 10 ticks of 5 units make 50.
    EXPECT_EQ(L.enemyObj(3).y, y1 + 50) << "slides 5 a frame";
    EXPECT_EQ(L.played(kDie), 1);
    EXPECT_EQ(L.played(kTrexDie), c.trexDies);
  }
}

TEST(Enemies, KilledEnemyDiesOnTheNextFrameAndIsNoLongerAnimated) {
  CreatureLevel L;
  L.enemy(1, {.x = 400, .look = kRaptor, .way = -1});
  L.load();
  L.enemy(1).health = 0;  // as a killing hit leaves it
  const std::string image = L.enemyObj(1).image;
  const double y = L.enemyObj(1).y;
  L.h.tick();
  EXPECT_EQ(L.played(kDie), 1);
  // The sound and the first 5 units of the slide belong to the same tick, the one right after the
  // health reached 0.
  EXPECT_EQ(L.enemyObj(1).y, y + 5);
  L.h.ticks(16);
  EXPECT_EQ(L.enemyObj(1).image, image);
  EXPECT_EQ(L.played(kDie), 1);
}

// ---- Turning --------------------------------------------------------------

struct WallCase {
  double way;
};
std::ostream& operator<<(std::ostream& o, const WallCase& c) { return o << "way " << c.way; }

// Runs once for each walking speed below; the sign of way picks the side on which the wall stands.
class TurnAtWall : public ::testing::TestWithParam<WallCase> {};

// The walker is pushed out of the wall only part of the way per step; it must
// still turn at once rather than sink in for a third of a second.
TEST_P(TurnAtWall, TurnsAtItsNextStepWithoutSinkingIn) {
  const double way = GetParam().way;
  CreatureLevel L;
  // The values fit a wall() that takes the left edge of a wall 20 wide: 280 puts its right face at
  // 300 for a walker going left, and 500 is itself the left face for one going right.
  const double face = way < 0 ? 300 : 500;  // the wall face the walker meets
  if (way < 0) {
    L.wall(280);
  } else {
    L.wall(500);
  }
  // Start a few steps and a fraction away, so contact falls mid-step.
  const double touch = way < 0 ? face + 35 : face - 35;
  // touch is where the walker's centre is when its edge meets the face, half its width of 70 away.
  // With way -2.5 it is 335 and the start 350.75; six steps lead to 335.75, and a full seventh
  // would end 1.75 inside the wall.
  L.enemy(1, {.x = touch - way * 6.3, .way = way});
  L.enter();

  // -1 stands for "not yet"; the loop ends as soon as the turn is seen.
  int pushedAt = -1, turnedAt = -1;
  double deepest = 0;
  for (int t = 1; t <= 60 && turnedAt < 0; ++t) {
    const double x0 = L.enemyObj(1).x;
    L.h.tick();
    const Node& n = L.enemyObj(1);
    // The turn is looked for before the push, because a push is recorded just for a tick on which
    // way is still unchanged. Swapped, the tick of the turn itself could be taken for the first
    // push.
    if (L.enemy(1).way != way) turnedAt = t;
    // A push shows as a tick that moved the walker by something other than one full step. The
    // first tick is left out, as it is the load frame.
    if (pushedAt < 0 && t > 1 && std::abs(n.x - (x0 + way)) > 1e-3 && turnedAt < 0) pushedAt = t;
    // How far the centre has gone past touch, whichever side the wall is on; negative distances
    // before contact never replace the starting 0.
    deepest = std::max(deepest, way < 0 ? touch - n.x : n.x - touch);
  }
  ASSERT_GT(pushedAt, 0) << "never reached the wall";
  ASSERT_GT(turnedAt, 0) << "never turned";
  EXPECT_LE(turnedAt - pushedAt, 2) << "pushed back at tick " << pushedAt << ", turned at " << turnedAt;
  // The allowance grows with the speed: at way 2.5 it is 1.25 units, at way 8 it is 2.9, well
  // under one step in both cases.
  EXPECT_LT(deepest, 0.3 * std::abs(way) + 0.5) << "sank into the wall";
  // The pictures face left, so an enemy now walking right is mirrored with -1 and one now walking
  // left has 1.
  EXPECT_EQ(L.enemyObj(1).xScale, way < 0 ? -1 : 1) << "mirrored to face its new way";
  const double x = L.enemyObj(1).x;
  L.h.ticks(10);
  // way is still the old direction here, so the new walk is subtracted: ten steps, with no second
  // turn among them.
  EXPECT_NEAR(L.enemyObj(1).x, x - 10 * way, 1e-3) << "walks off the other way";
}

INSTANTIATE_TEST_SUITE_P(Enemies, TurnAtWall,
                         ::testing::Values(WallCase{-1}, WallCase{-0.5}, WallCase{-2.5}, WallCase{-7.9}, WallCase{1},
                                           WallCase{5}, WallCase{8}),
                         PrintedName());

TEST(Enemies, WalkersThatMeetHeadOnBothTurn) {
  for (double way : {1.0, 2.5, 5.0}) {
    CreatureLevel L;
    // The centres start 179.7 apart and the bodies touch at 70, which leaves 109.7 to close at
    // twice way a tick. At way 1 that takes 54.85 ticks, so contact falls within a step and inside
    // the limit of 60.
    L.enemy(1, {.x = 380.3, .way = way});
    L.enemy(2, {.x = 560, .way = -way});
    L.enter();
    int turned1 = 0, turned2 = 0;
    for (int t = 1; t <= 60 && !(turned1 && turned2); ++t) {
      L.h.tick();
      if (!turned1 && L.enemy(1).way != way) turned1 = t;
      if (!turned2 && L.enemy(2).way != -way) turned2 = t;
    }
    ASSERT_TRUE(turned1 && turned2) << "way " << way;
    // One walker may notice the block a tick before the other, but not later than that, or it
    // would be shoved along by the one still walking.
    EXPECT_LE(std::abs(turned1 - turned2), 1) << "way " << way;
    const double gap = L.enemyObj(2).x - L.enemyObj(1).x;
    // Two bodies 70 wide are 70 apart when they just touch; 68 allows them to overlap by less than
    // 2.
    EXPECT_GT(gap, 68) << "way " << way;
    L.h.ticks(3);
    EXPECT_EQ(L.enemy(1).way, -way);
    EXPECT_EQ(L.enemy(2).way, way);
    // Three ticks of both walking apart add 6 times way. Asking for more than 5 leaves room for a
    // first step cut short by the contact.
    EXPECT_GT(L.enemyObj(2).x - L.enemyObj(1).x, gap + 5 * way) << "they walk apart";
  }
}

TEST(Enemies, WalkerBlockedByAHeavyEnemyTurns) {
  CreatureLevel L;
  L.enemy(1, {.x = 300, .way = 2});
  // With its centre at 202 and a height of 160 it stands on the floor at 282, level with the
  // walker's feet, so the two meet side on.
  L.enemy(2,
          {.x = 450, .y = 202, .w = 75, .h = 160, .look = kTriceratops, .way = 0});  // a boss-sized body standing still
  L.enter();
  int turnedAt = -1;
  for (int t = 1; t <= 90 && turnedAt < 0; ++t) {
    L.h.tick();
    if (L.enemy(1).way < 0) turnedAt = t;
  }
  ASSERT_GT(turnedAt, 0);
  // Contact is at 450 less both half widths, 377.5; the walker may be at most one step of 2 beyond
  // it when it turns.
  EXPECT_LT(L.enemyObj(1).x, 450 - 37.5 - 35 + 2);
}

// Shoving a body of the same mass keeps exactly half of every step; that must
// not count as blocked, or the walker would turn on a rounding error.
TEST(Enemies, WalkerShovesAStandingEnemyOfItsOwnSizeAlong) {
  for (double way : {1.0, 2.5, 5.0}) {
    CreatureLevel L;
    L.enemy(1, {.x = 300, .way = way});
    L.enemy(2, {.x = 420, .way = 0});
    L.enter();
    // The slowest walker sets the number of ticks: at way 1 it needs about 50 to close the 50
    // units between the bodies, and the last 20 at half a unit carry the other from 420 to about
    // 430.
    L.h.ticks(70);
    EXPECT_EQ(L.enemy(1).way, way);
    EXPECT_GT(L.enemyObj(2).x, 425) << "way " << way;
  }
}

TEST(Enemies, WalkersCrossTheSeamsOfGroundBlocksWithoutTurning) {
  // At -0.001 a step is just ten times the tolerance used below, so even a tiny hitch at a seam
  // would show. The two heights make sure the result does not hang on one body shape.
  for (double way : {-0.001, -1.0, -2.5, -7.9, 1.0, 3.0, 8.0}) {
    for (double height : {51.0, 25.0}) {
      CreatureLevel L;
      L.d.groundLayout.clear();
      // The blocks are placed by their centres, 37 apart and 37 wide, so they join without a gap.
      // Their top is 301 - 19 = 282, the height on which the walker's feet are put.
      for (int k = 0; k < 20; ++k) L.d.groundLayout.push_back(Rect{100 + 37.0 * k, 301, 37, 38});
      // Right of the caveman, walking away from him or not reaching him.
      L.enemy(1, {.x = way < 0 ? 580.0 : 270.0, .y = 282 - height / 2, .w = 70, .h = height, .way = way});
      L.enter();
      for (int t = 1; t <= 30; ++t) {
        const double x0 = L.enemyObj(1).x;
        L.h.tick();
        // Stops at the first turn, since every later step would then differ as well.
        ASSERT_EQ(L.enemy(1).way, way) << "turned at tick " << t << ", way " << way << ", height " << height;
        if (t > 1) {
          ASSERT_NEAR(L.enemyObj(1).x - x0, way, 1e-4) << "tick " << t;
        }
      }
      // A caveman who was hit would mean the walker met something other than ground, and the run
      // would prove nothing about seams.
      ASSERT_EQ(L.g().player.health, 1);
    }
  }
}

// Standing still looks the same as being blocked, because x does not change between steps. As way
// is 0, the turns can be seen just in the mirroring of the picture.
TEST(Enemies, StandingEnemyTurnsEveryFrameOnlyInsideTheWalkingWindow) {
  struct Case {
    double x, y;
    bool turns;
  };
  // The first three rows lie inside the window, two of them near its sides; the fourth is too far
  // right and the fifth too high.
  const Case cases[] = {
      {300, 256.5, true}, {-59, 256.5, true}, {599, 256.5, true}, {650, 256.5, false}, {300, -20, false}};
  for (const Case& c : cases) {
    CreatureLevel L;
    L.enemy(1, {.x = c.x, .y = c.y, .fly = 1, .way = 0});
    L.enter();
    for (int t = 1; t <= 5; ++t) {
      L.h.tick();
      // The load frame's step compares with the `lastx` of 0 the level start left.
      const double expected = c.turns && t > 1 ? (t % 2 ? 1 : -1) : 1;
      EXPECT_EQ(L.enemyObj(1).xScale, expected) << c.x << ", " << c.y << " tick " << t;
    }
  }
}

TEST(Enemies, ScrollingNeverTurnsAWalker) {
  CreatureLevel L;
  L.enemy(1, {.x = 300, .y = 100, .w = 40, .h = 30, .look = kPterodactyl, .fly = 1, .way = -1});
  L.enemy(2, {.x = 350, .y = 60, .w = 40, .h = 30, .look = kPterodactyl, .fly = 1, .way = 1});
  L.enemy(3, {.x = 560, .way = 1});
  L.enter();
  L.h.tick();
  // No key-up follows, so the caveman keeps running right and the world scrolls for the whole
  // loop.
  L.h.tick({InputEvent::keyEvent("right", "down")});
  double shifted = 0;
  for (int t = 0; t < 45; ++t) {
    const double x0 = L.enemyObj(1).x;
    L.h.tick();
    // Slot 1 walks 1 unit left a tick by itself. Taking that off leaves what the scrolling added:
    // from 300 to 294, 5 units count as scroll.
    shifted += x0 - 1 - L.enemyObj(1).x;
    for (int k = 1; k <= 3; ++k) ASSERT_EQ(L.enemy(k).way, k == 1 ? -1 : 1) << "slot " << k << " tick " << t;
  }
  ASSERT_EQ(L.g().player.health, 1);
  // Without this the loop would also pass in a level that never moved.
  EXPECT_GT(shifted, 100) << "the world did scroll";
}

TEST(Enemies, TrexTurnsAtItsSecondWalkingStepAfterAHit) {
  // The run without a hit is the control: it shows that the turn comes from the hit and not from
  // walking.
  for (bool hit : {true, false}) {
    CreatureLevel L;
    L.enemy(1, {.x = 400, .y = 202, .w = 75, .h = 160, .look = kTrex, .way = -2.5, .health = 50});
    L.load();
    if (hit) {
      // The hammer is laid over the T. rex, which covers 362.5 to 437.5 across. The collision
      // handler is called directly with an empty contact, so these positions decide the hit.
      L.hammer(1).health = 1;
      L.hammerObj(1).x = 380;
      L.hammerObj(1).y = 200;
      onCollision(L.g(), Contact{});
      ASSERT_EQ(L.enemy(1).bosshit, 1);
      ASSERT_EQ(L.enemy(1).health, 49);
    }
    L.h.tick();
    EXPECT_EQ(L.enemy(1).way, -2.5) << "first step after the hit";
    // The first step clears the mark without turning yet; the turn follows on the second.
    EXPECT_EQ(L.enemy(1).bosshit, 0);
    L.h.tick();
    EXPECT_EQ(L.enemy(1).way, hit ? 2.5 : -2.5) << "second step, hit " << hit;
    EXPECT_EQ(L.enemyObj(1).xScale, hit ? -1 : 1);
  }
}

// ---- Animation ------------------------------------------------------------

TEST(Enemies, OnTheFirstFrameEveryLivingEnemyShowsTheFirstImageOfItsRowWhereverItIs) {
  struct Case {
    int look;
    double health;
    const char* image;
  };
  // Look 10 and the enemy with health 0 must keep the picture they were given, since neither gets
  // one from the animation.
  const Case cases[] = {
      {0, 1, "images/6RaptorL1.png"},      {1, 1, "images/6pt1L.png"},     {2, 1, "images/triceritops1L.png"},
      {3, 1, "images/wasp1L.png"},         {4, 1, "images/brontoL1.png"},  {5, 1, "images/fish1L.png"},
      {6, 1, "images/fire2.png"},          {7, 1, "images/TRexL2.png"},    {8, 1, "images/TRexL1Melt1.png"},
      {11, 1, "images/enemy11a.png"},      {12, 1, "images/enemy12a.png"}, {13, 1, "images/enemy13.png"},
      {14, 1, "images/enemy14.png"},       {10, 1, "images/none.png"},     {0, 0, "images/none.png"},
      {9, 1, "images/TRexskeletonL2.png"},  // last: it moves the counter on for everyone after it
  };
  CreatureLevel L;
  int k = 1;
  for (const Case& c : cases) {
    // Half of them far outside the animation window.
    const double x = k % 2 ? 300 : 3000;
    L.enemy(k, {.x = x, .y = 100 - 10.0 * k, .w = 30, .h = 30, .look = c.look, .fly = 1, .health = c.health});
    // Put in place before the load frame, so any other picture found afterwards must have been set
    // by that frame.
    L.g().scene.setImage(L.enemy(k).obj, "images/none.png");
    ++k;
  }
  L.load();
  k = 1;
  for (const Case& c : cases) EXPECT_EQ(L.enemyObj(k++).image, c.image) << "look " << c.look;
}

// The image after each of 16 frames, the counter starting at 0; "-" marks a frame
// on which the image must stay as it was.
struct RowCase {
  int look;
  bool inWindow;
  // Entry f is the picture after call f + 1, that is for counter f + 1 when the count starts at 0.
  std::vector<std::string> frames;
};
std::ostream& operator<<(std::ostream& o, const RowCase& c) {
  return o << "look " << c.look << (c.inWindow ? " inWindow" : " outside");
}

class AnimationRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(AnimationRow, ShowsItsRowForEachCounterValue) {
  const RowCase& c = GetParam();
  CreatureLevel L;
  L.load();
  Enemy& e = L.enemy(1);
  Node& n = L.enemyObj(1);
  // The slot is filled in after the level start, so the load frame has not animated it and the
  // counter can be set freely below.
  e.look = c.look;
  e.health = 1;
  n.x = c.inWindow ? 300 : 700;
  n.y = 100;
  L.g().enemy1animator = 0;
  for (std::size_t f = 0; f < c.frames.size(); ++f) {
    // A marker picture goes in before each call. Without it, a call that leaves the picture alone
    // could not be told from one that sets the same picture again.
    L.g().scene.setImage(e.obj, "images/before.png");
    updateenemy1sanimation(L.g());
    const std::string want = c.frames[f] == "-" ? "images/before.png" : "images/" + c.frames[f] + ".png";
    EXPECT_EQ(n.image, want) << "look " << c.look << " counter " << L.g().enemy1animator;
  }
}

const std::string _ = "-";
// For example, look 0 in the window sets a picture at counters 1, 4, 8 and 12 and keeps it in
// between, while its row for outside the window holds just the first picture.
INSTANTIATE_TEST_SUITE_P(
    Enemies, AnimationRow,
    ::testing::Values(
        RowCase{0, true, {"6RaptorL1", _, _, "6RaptorL2", _, _, _, "6RaptorL1", _, _, _, "6RaptorL3", _, _, _, _}},
        RowCase{0, false, {"6RaptorL1", _, _, _, _, _, _, _, _, _, _, _, _, _, _, _, "6RaptorL1"}},
        RowCase{1, true, {"6pt1L", _, _, _, _, "6pt2L", _, _, _, "6pt1L", _, _, _, "6pt2L", _, _}},
        RowCase{
            2,
            true,
            {"triceritops1L", _, _, "triceritops2L", _, _, _, "triceritops3L", _, _, _, "triceritops2L", _, _, _, _}},
        RowCase{3, true, {"wasp1L", _, _, "wasp2L", _, _, _, "wasp1L", _, _, _, "wasp2L", _, _, _, _}},
        RowCase{4, true, {"brontoL1", _, _, "brontoL2", _, _, _, "brontoL3", _, _, _, "brontoL2", _, _, _, _}},
        RowCase{5, true, {"fish1L", _, _, "fish2L", _, _, _, "fish1L", _, _, _, "fish3L", _, _, _, _}},
        RowCase{7, false, {"TRexL2", _, _, _, "TRexL1", _, _, _, "TRexL2", _, _, _, "TRexL3", _, _, _}},
        RowCase{8,
                false,
                {"TRexL1Melt1", _, "TRexL1Melt2", _, "TRexL1Melt3", _, "TRexL1Melt4", _, "TRexL1Melt5", _,
                 "TRexL1Melt6", "TRexL1Melt7", "TRexL1Melt8", "TRexL1Melt9", "TRexL1Melt10", _}},
        RowCase{11,
                true,
                {"enemy11a", "enemy11a", "enemy11b", "enemy11b", "enemy11a", "enemy11a", "enemy11b", "enemy11b",
                 "enemy11a", "enemy11a", "enemy11a", "enemy11a", "enemy11a", "enemy11a", "enemy11a", "enemy11a"}},
        RowCase{12,
                true,
                {"enemy12a", "enemy12b", "enemy12a", "enemy12b", "enemy12a", "enemy12b", "enemy12a", "enemy12b",
                 "enemy12a", "enemy12a", "enemy12a", "enemy12a", "enemy12a", "enemy12a", "enemy12a", "enemy12a"}},
        RowCase{13, false, {"enemy13", _, _, _, _, _, _, _, _, _, _, _, _, _, _, _}},
        RowCase{14,
                true,
                {"enemy14", "enemy14", "enemy14", "enemy14", "enemy14", "enemy14", "enemy14", "enemy14", "enemy14",
                 "enemy14", "enemy14", "enemy14", "enemy14", "enemy14", "enemy14", "enemy14"}},
        RowCase{10, true, {_, _, _, _, _, _, _, _, _, _, _, _, _, _, _, _}}),
    PrintedName());

TEST(Enemies, FlameIsTiledInSixteenUnitCopiesOnEveryFrameWhereverItIs) {
  CreatureLevel L;
  L.enemy(1, {.x = 300, .y = 100, .w = 160, .h = 40, .look = kFlame, .fly = 1, .health = 10000});
  // Its right edge is at -4000 + 2542 = -1458, wholly left of the other flame, and it must be
  // tiled all the same.
  L.enemy(2, {.x = -4000, .y = 100, .w = 5084, .h = 39, .look = kFlame, .fly = 1, .health = 10000});
  L.load();
  // Starts at 2 because load() has already run the frame for counter 1.
  for (int f = 2; f <= 16; ++f) {
    L.h.tick();
    for (int k = 1; k <= 2; ++k) {
      const Node& n = L.enemyObj(k);
      EXPECT_EQ(n.image, f % 3 == 0 ? "images/fire3.png" : "images/fire2.png") << "counter " << f;
      EXPECT_TRUE(n.repeat);
      // One copy covers 16 units, so the scale is that part of the size: 16 / 160 = 0.1, or ten
      // copies across.
      EXPECT_EQ(n.texScaleX, 16 / n.width);
      EXPECT_EQ(n.texScaleY, 16 / n.height);
    }
    // Repeating is a setting of the whole scene, not of one node. Left on, it would tile the
    // pictures set after the flame.
    EXPECT_FALSE(L.g().scene.textureRepeat()) << "later images are stretched again";
  }
  // A dead flame keeps its last image, stretched over the whole rectangle.
  L.enemy(1).health = -10;
  L.h.tick();
  EXPECT_EQ(L.enemyObj(1).texScaleX, 1);
  EXPECT_EQ(L.enemyObj(1).texScaleY, 1);
}

// Dividing 16 by a width or height of 0 would give infinity.
TEST(Enemies, FlameOfNoSizeKeepsAFiniteScale) {
  CreatureLevel L;
  L.enemy(1, {.x = 300, .y = 100, .w = 0, .h = 0, .look = kFlame, .fly = 1, .health = 10000});
  L.load();
  EXPECT_TRUE(std::isfinite(L.enemyObj(1).texScaleX));
  EXPECT_TRUE(std::isfinite(L.enemyObj(1).texScaleY));
}

TEST(Enemies, SkeletonTrexMovesTheSharedCounterOn) {
  CreatureLevel L;
  L.load();
  Game& g = L.g();
  L.enemy(1).look = kSkeletonTrex;
  L.enemy(2).look = kTrex;  // sees the counter after slot 1 has moved it
  for (int k = 1; k <= 2; ++k) {
    L.enemy(k).health = 1;
    L.enemyObj(k).x = 300;
    L.enemyObj(k).y = 100;
  }
  g.enemy1animator = 0;
  std::vector<int> counters;
  for (int f = 0; f < 6; ++f) {
    updateenemy1sanimation(g);
    counters.push_back(g.enemy1animator);
    // The first call jumps the counter to 13 in slot 1. Slot 2 then reads 13, for which its row
    // has TRexL3; had the counter still been 1 it would show TRexL2.
    if (f == 0) {
      EXPECT_EQ(L.enemyObj(1).image, "images/TRexskeletonL2.png");
      EXPECT_EQ(L.enemyObj(2).image, "images/TRexL3.png");
    }
  }
  // From 13 it counts on to 16, then starts over and is jumped to 13 again, so the sequence
  // repeats every four calls.
  EXPECT_EQ(counters, (std::vector<int>{13, 14, 15, 16, 13, 14}));
  EXPECT_EQ(L.enemyObj(1).image, "images/TRexskeletonL2.png");

  g.enemy1animator = 2;  // as when it fires
  updateenemy1sanimation(g);
  EXPECT_EQ(L.enemyObj(1).image, "images/TRexskeletonL1.png");
}

}  // namespace
}  // namespace hs::test
