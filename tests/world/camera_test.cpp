/*
 * Checks the scrolling that holds the caveman inside a band of the screen by moving the world
 * around him. The band is 200 to 240 across and, when the level scrolls vertically, 140 to 190
 * down. Tests that follow him in play split a tick: h.frame() runs the game and its camera,
 * positions are compared, and step() then runs the physics, so what the camera wrote is read
 * before the physics changes it. The first frame loads the level and already moves the camera, so
 * it has to run before anything is measured. Other tests call the move functions or
 * checkBackground directly on positions set by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/ledge.h"
#include "game/player.h"
#include "support/player_fixtures.h"
#include "world/camera.h"

namespace hs::test {
namespace {

struct Place {
  NodeId id;
  std::string name;
  double x, y;
};

// Copies the positions out, so the list still holds the old ones after a move. It takes in the
// whole scene, which is how an object that should have stayed put gets noticed.
std::vector<Place> everyObject(const Scene& s) {
  std::vector<Place> out;
  s.forEach([&](const Node& n, int) { out.push_back({n.self, n.name, n.x, n.y}); });
  return out;
}

// Rows 1 to 10 of the scroll order.
std::set<std::uint32_t> scrolledObjects(Game& g) {
  // The pools go in whole, spare slots included, because the moves must shift those as well. The
  // slot index is enough as a key, since the set and the snapshot are taken at the same moment.
  std::set<std::uint32_t> ids;
  for (NodeId id : g.groundBlocks) ids.insert(id.index);
  for (NodeId id : g.waterBlocks) ids.insert(id.index);
  ids.insert(g.caveExit.index);
  for (const Hammer& h : g.hammers) ids.insert(h.obj.index);
  for (const BloodSplat& b : g.bloodSplats) ids.insert(b.obj.index);
  for (const Ledge& l : g.platforms) ids.insert(l.obj.index);
  for (const Item& i : g.items) ids.insert(i.obj.index);
  for (const Enemy& e : g.enemies) ids.insert(e.obj.index);
  for (const EnemyShot& s : g.enemyShots) ids.insert(s.obj.index);
  for (NodeId id : g.groundTops) ids.insert(id.index);
  return ids;
}

struct MoveCase {
  const char* name;
  void (*move)(Game&);
  double manX, manY;  // where he stands before the move
  double dx, dy;      // how far the world moves
  // Where he must stand afterwards: on the band's edge in the direction of the move, with the
  // other coordinate unchanged.
  double edgeX, edgeY;
};

class CameraMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CameraMove, ShiftsEveryWorldObjectAndNothingElse) {
  const MoveCase& c = GetParam();
  Harness h;
  LevelDescription d = flatLevel();
  d.platformLayout = {{3, 300, 200}};
  d.itemLayout = {{350, 250}};
  d.waterLayout = {Rect{600, 280, 100, 40}};
  playLevel(h, d);
  h.tick();
  Game& g = h.g();
  // A different value for each enemy, so that a shift given to the wrong one would show.
  for (int k = 0; k < 20; ++k) g.enemies[k].lastx = 10 * k;
  man(h).x = c.manX;
  man(h).y = c.manY;
  // Taken after the caveman is placed and right before the move, with no tick between, so every
  // difference comes from the move alone.
  const std::vector<Place> before = everyObject(g.scene);
  const std::set<std::uint32_t> scrolled = scrolledObjects(g);

  c.move(g);

  for (const Place& b : before) {
    const Node& n = g.obj(b.id);
    double wantX = b.x, wantY = b.y;
    if (scrolled.count(b.id.index)) {
      wantX += c.dx;
      wantY += c.dy;
    } else if (b.id == g.backdrop1 || b.id == g.backdrop2) {
      // For the "left" case the world goes -20.25 and the backdrops -10.125.
      wantX += c.dx * 0.5;  // half across, never up or down
    } else if (b.id == g.player.obj) {
      wantX = c.edgeX;
      wantY = c.edgeY;
    }
    EXPECT_EQ(n.x, wantX) << b.name;
    EXPECT_EQ(n.y, wantY) << b.name;
  }
  // lastx is a world position too and has to follow the sideways shift; a vertical move leaves it
  // as it was.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(g.enemies[k].lastx, 10 * k + c.dx) << "enemies[" << k + 1 << "]";
  EXPECT_EQ(g.scrollDelta, 0);
}

// The names give the world's direction, not his. In "down" he stands at 100, 40 above the edge at
// 140, so the world comes down 40; in "right" he is at 170, 30 short of 200, so it goes 30 to the
// right.
INSTANTIATE_TEST_SUITE_P(Camera, CameraMove,
                         ::testing::Values(MoveCase{"down", moveEverythingDown, 220, 100, 0, 40, 220, 140},
                                           MoveCase{"up", moveEverythingUp, 220, 230.5, 0, -40.5, 220, 190},
                                           MoveCase{"left", moveEverythingLeft, 260.25, 160, -20.25, 0, 240, 160},
                                           MoveCase{"right", moveEverythingRight, 170, 160, 30, 0, 200, 160}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraBand, RunningKeepsHimBetween200And240OnTheEdgeAfterEachMove) {
  Harness h;
  playLevel(h, flatLevel());
  Game& g = h.g();
  h.frame();
  EXPECT_EQ(man(h).x, 200);  // the start at 124.5 is brought into the band at once
  step(h);
  settle(h);

  // Reads his x before the frame and predicts the camera from it, with the first ground block
  // standing for the world. At 243, for example, he must be put on 240 and the ground must shift
  // by -3; inside the band neither may move.
  const auto run = [&](const char* key, int frames) {
    h.tick({keyDown(key)});
    for (int t = 0; t < frames; ++t) {
      const double x = man(h).x;
      const double groundX = g.obj(g.groundBlocks[0]).x;
      h.frame();
      const double shift = g.obj(g.groundBlocks[0]).x - groundX;
      if (x > 240) {
        EXPECT_EQ(man(h).x, 240) << key << " frame " << t;
        EXPECT_DOUBLE_EQ(shift, 240 - x);
      } else if (x < 200) {
        EXPECT_EQ(man(h).x, 200) << key << " frame " << t;
        EXPECT_DOUBLE_EQ(shift, 200 - x);
      } else {
        EXPECT_EQ(man(h).x, x);
        EXPECT_EQ(shift, 0);
      }
      step(h);
    }
    h.tick({keyUp(key)});
  };
  run("right", 150);
  // The last tick ended with physics, which may have carried him past the edge; one more frame
  // puts him back on it.
  h.frame();
  EXPECT_EQ(man(h).x, 240);
  step(h);
  run("left", 150);
  h.frame();
  EXPECT_EQ(man(h).x, 200);
}

TEST(CameraBand, HoldingRightFor150TicksScrollsTheWorld) {
  Harness h;
  playLevel(h, flatLevel());
  h.tick();  // the level start; it clears the run controls
  h.tick({keyDown("right")});
  // One tick above, 148 here and the frame below make 150. The last has no physics half, so he is
  // read while on the edge.
  h.ticks(148);
  h.frame();  // the 150th tick with the key held
  EXPECT_EQ(man(h).x, 240);
  EXPECT_EQ(h.g().player.runspeed, 26.25);
  // 75.5 is the first frame's shift, 200 - 124.5, which took the cave to the right as well. The
  // world must since have scrolled back by more than 500.
  EXPECT_LT(h.g().obj(h.g().caveExit).x, 3000 + 75.5 - 500);  // the cave has come well closer
}

struct VerticalCase {
  const char* name;
  int verticalScroll;
};

class VerticalScroll : public ::testing::TestWithParam<VerticalCase> {};

// He walks off the end of the floor into a bottomless gap.
TEST_P(VerticalScroll, DecidesWhetherAFallEndsTheLife) {
  const VerticalCase& c = GetParam();
  LevelDescription d = flatLevel();
  // This one block is the whole floor, so running right soon takes him off it.
  d.groundLayout = {Rect{100, 301, 200, 38}};
  d.verticalScroll = c.verticalScroll;
  Harness h;
  playLevel(h, d);
  Game& g = h.g();
  h.tick();
  h.tick({keyDown("right")});
  bool fellOut = false;
  for (int t = 0; t < 240 && !fellOut; ++t) {
    const double y = man(h).y;
    h.frame();
    EXPECT_EQ(g.obj(g.backdrop1).y, 160);
    EXPECT_EQ(g.obj(g.backdrop2).y, 160);
    if (c.verticalScroll == 1) {
      // The camera lifts the world instead of letting him sink below 190, so he falls for all 240
      // frames without reaching the end of the life.
      EXPECT_LE(man(h).y, 190) << "frame " << t;
      EXPECT_EQ(g.levelRunning, 1) << "frame " << t;
    } else if (g.levelRunning == 1) {
      // Between reading y and here no physics has run, so a change could only be the camera's. The
      // frame that ends the life is left out, as levelRunning is already 0 by then.
      EXPECT_EQ(man(h).y, y) << "frame " << t;  // never moved up or down by the camera
    }
    fellOut = g.levelRunning == 0;
    step(h);
  }
  EXPECT_EQ(fellOut, c.verticalScroll == 0);
}

INSTANTIATE_TEST_SUITE_P(Camera, VerticalScroll, ::testing::Values(VerticalCase{"off", 0}, VerticalCase{"on", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraBand, AJumpWithVerticalScrollingStaysBetween140And190) {
  LevelDescription d = flatLevel();
  d.verticalScroll = 1;
  Harness h;
  playLevel(h, d);
  Game& g = h.g();
  h.frame();
  EXPECT_EQ(man(h).y, 190);
  step(h);
  settle(h);
  // Read once he stands still, so that the rise measured below belongs to the jump alone.
  const double groundY = g.obj(g.groundBlocks[0]).y;
  h.tick({keyDown("l")});
  double highestWorld = groundY;
  for (int t = 0; t < 60; ++t) {
    h.frame();
    EXPECT_GE(man(h).y, 140) << "frame " << t;
    EXPECT_LE(man(h).y, 190) << "frame " << t;
    EXPECT_EQ(g.obj(g.backdrop1).y, 160);
    // y grows downwards: when he rises past 140 the world is pushed down and the ground's y
    // increases, so the largest value marks the peak of the jump.
    highestWorld = std::max(highestWorld, g.obj(g.groundBlocks[0]).y);
    step(h);
  }
  EXPECT_GT(highestWorld, groundY + 40);  // the world came down to meet the jump
}

struct BackdropCase {
  const char* name;
  double b1, b2;
  double b1After, b2After;
};

class Backdrops : public ::testing::TestWithParam<BackdropCase> {};

// A backdrop that wraps travels 1180, twice the spacing of 590, to the far side of its partner:
// -350 becomes 830 and 830.5 becomes -349.5, while -349.5 and 830 stay. The cases have either
// backdrop on the left, since the two swap places as the world scrolls.
TEST_P(Backdrops, OneCallHasTheNetEffectOfTheFourTests) {
  const BackdropCase& c = GetParam();
  Harness h;
  h.start();
  Game& g = h.g();
  g.obj(g.backdrop1).x = c.b1;
  g.obj(g.backdrop2).x = c.b2;
  checkBackground(g);
  EXPECT_EQ(g.obj(g.backdrop1).x, c.b1After);
  EXPECT_EQ(g.obj(g.backdrop2).x, c.b2After);
  EXPECT_EQ(g.obj(g.backdrop1).y, 160);
  EXPECT_EQ(g.obj(g.backdrop2).y, 160);
}

// L is the left backdrop's centre; the right one stands at L + 590.
INSTANTIATE_TEST_SUITE_P(Camera, Backdrops,
                         ::testing::Values(BackdropCase{"startPositions", 240, 830, 240, 830},
                                           BackdropCase{"leftJustAboveMinus350", -349.5, 240.5, -349.5, 240.5},
                                           BackdropCase{"leftAtMinus350GoesAhead", -350, 240, 830, 240},
                                           BackdropCase{"leftFarBehindGoesAhead", -400, 190, 780, 190},
                                           BackdropCase{"leftPastMinus55ComesStraightBack", -100, 490, -100, 490},
                                           BackdropCase{"rightPast830GoesBehind", 240.5, 830.5, 240.5, -349.5},
                                           BackdropCase{"secondOnTheLeftGoesAhead", 230, -360, 230, 820},
                                           BackdropCase{"secondOnTheLeftComesBack", 490, -100, 490, -100},
                                           BackdropCase{"firstOnTheRightGoesBehind", 840, 250, -340, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Backdrops, RunningRightTheFirstMovesAheadOnlyAtMinus350) {
  // A start inside the band, so that the backdrops stand where start-up put them.
  LevelDescription d = flatLevel();
  // 220 lies between 200 and 240, so the first frame has no sideways shift to make.
  d.playerStart = {220, 262.5};
  Harness h;
  playLevel(h, d);
  Game& g = h.g();
  h.tick();
  ASSERT_EQ(g.obj(g.backdrop1).x, 240);
  ASSERT_EQ(g.obj(g.backdrop2).x, 830);
  h.tick({keyDown("right")});
  bool wrapped = false;
  for (int t = 0; t < 400 && !wrapped; ++t) {
    const double b1 = g.obj(g.backdrop1).x;
    h.frame();
    const Node& one = g.obj(g.backdrop1);
    const Node& two = g.obj(g.backdrop2);
    // The distance holds whichever of the two is in front. The tolerance allows for rounding over
    // many small shifts.
    EXPECT_NEAR(std::abs(one.x - two.x), 590, 1e-9);
    // Running right carries the backdrops left, so a larger x can only mean the wrap.
    if (one.x > b1) {
      wrapped = true;
      // The second has just reached 240, so the first had just reached -350.
      EXPECT_LE(two.x, 240);
      // The wrap must come on the frame that reaches the limit, not some frames later: the second
      // may be less than 5 past 240.
      EXPECT_GT(two.x, 240 - 5);
      EXPECT_NEAR(one.x, two.x + 590, 1e-9);
    } else {
      EXPECT_GT(two.x, 240) << "frame " << t;  // the pair still covers the screen's left side
    }
    step(h);
  }
  EXPECT_TRUE(wrapped);
}

TEST(Backdrops, RunningLeftTheSecondGoesBehindAtOnce) {
  Harness h;
  playLevel(h, flatLevel());
  Game& g = h.g();
  h.frame();  // the start brings the world 75.5 to the right
  // Half of 75.5 is 37.75, so the first goes from 240 to 277.75. The second would reach 867.75,
  // which is past 830, and goes back 1180 to -312.25 in the same frame.
  EXPECT_EQ(g.obj(g.backdrop1).x, 277.75);
  EXPECT_EQ(g.obj(g.backdrop2).x, 277.75 - 590);
}

}  // namespace
}  // namespace hs::test
