/*
 * Runs small scenes through the physics world and checks where the objects end up. Boxes are made
 * in the scene and given bodies; forces or velocities are set, the world is stepped, and positions
 * are read back from the scene, with began gathering contacts. The numbers hold the game's feel in
 * place: jump height, sliding over block seams, sensors that report once. The last test demands
 * the same result to the bit, which replays depend on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics.h"
#include "platform/scene.h"

namespace hs {
namespace {

// scene must be declared before physics, which is built on it: members are constructed in order of
// declaration and destroyed in reverse.
struct World {
  Scene scene;
  PhysicsWorld physics{scene};
  std::vector<Contact> began;
  World() {
    physics.setGravity(0, 15);
    physics.start();
  }
  // x and y are the centre of the box. A floor 40 high at y 300 has its top at 280, and a man 39
  // high at y 260 has his feet at 279.5, just above it.
  NodeId box(double x, double y, double w, double h) {
    NodeId id = scene.newImage("images/x.png", w, h);
    scene[id].x = x;
    scene[id].y = y;
    return id;
  }
  NodeId floor(double x, double y, double w, double h) {
    NodeId id = box(x, y, w, h);
    physics.addBody(id, BodyDef::staticBody(1, 1));
    return id;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) physics.step(began);
  }
};

TEST(Physics, JumpForceForOneStepPeaksAbout103UnitsUpAtTheTwentiethTick) {
  World w;
  NodeId man = w.box(100, 100, 20, 39);
  BodyDef def = BodyDef::dynamicBody(1, 0, true);
  def.cutCorners = true;
  w.physics.addBody(man, def);
  w.physics.setGravity(0, 15);
  // Applied once, before the loop, so a single step feels it and gravity does the rest.
  w.physics.applyForce(man, 0, -270, 100, 100);
  double top = 100;
  int topTick = 0;
  for (int t = 1; t <= 40; ++t) {
    w.step();
    // y grows downwards, so the smallest y is the highest point. The strict comparison keeps the
    // first tick that reached it, and 40 ticks leave time to see him fall again.
    if (w.scene[man].y < top) top = w.scene[man].y, topTick = t;
  }
  EXPECT_NEAR(100 - top, 103, 1.5);
  EXPECT_EQ(topTick, 20);
}

TEST(Physics, VelocitySetAgainstGravityEveryStepHoldsHeight) {
  World w;
  NodeId bird = w.box(200, 150, 70, 51);
  w.physics.addBody(bird, BodyDef::dynamicBody(1, 0, true));
  for (int t = 0; t < 300; ++t) {
    // Has to be repeated before each step: gravity adds 15 downwards in every step and cancels
    // just this much, so skipping one would let the bird sink.
    w.physics.setVelocity(bird, 0, -15);
    w.step();
  }
  EXPECT_NEAR(w.scene[bird].y, 150, 0.01);
}

TEST(Physics, StaticSensorMovedOntoARestingBodyBeginsOneContact) {
  World w;
  w.floor(240, 300, 480, 40);
  NodeId man = w.box(240, 260, 20, 39);
  w.physics.addBody(man, BodyDef::dynamicBody(1, 0, true));
  // Lets the man's contact with the floor begin now, well before the list is cleared and the meat
  // is moved.
  w.step(60);  // settle
  NodeId meat = w.box(-3000, -1000, 26, 26);
  w.physics.addBody(meat, BodyDef::staticBody(1, 0, true));
  w.step(5);
  w.began.clear();
  w.scene[meat].x = w.scene[man].x;
  w.scene[meat].y = w.scene[man].y;
  w.step(3);
  int withMeat = 0;
  // Either side of a contact may be the meat. Three steps are run after the move, yet one entry is
  // expected: a contact is reported when it begins, not while it lasts.
  for (const Contact& c : w.began) withMeat += (c.a == meat || c.b == meat) ? 1 : 0;
  EXPECT_EQ(withMeat, 1);
}

// Boxes without area keep a body but collide with nothing. The man's feet start at 299.5, just
// above both floors at 300, so he would be stopped at once if either were solid.
TEST(Physics, ZeroSizeBoxesTouchNothing) {
  World w;
  NodeId flat = w.floor(240, 300, 0, 0);
  NodeId thin = w.floor(240, 300, 400, 0);
  NodeId man = w.box(240, 280, 20, 39);
  w.physics.addBody(man, BodyDef::dynamicBody(1, 0, true));
  w.step(30);
  EXPECT_TRUE(w.physics.hasBody(flat));
  EXPECT_TRUE(w.physics.hasBody(thin));
  EXPECT_TRUE(w.began.empty());
  EXPECT_GT(w.scene[man].y, 300);  // fell straight through
}

TEST(Physics, CutCornersSlideAcrossTheSeamsOfTenBlocks) {
  World w;
  // Blocks of different heights whose tops line up, as level layouts have them.
  for (int k = 0; k < 10; ++k) {
    // Heights run 37, 50, 63, 76 and repeat. Placing the centre at 280 + h / 2 puts each top at
    // 280, and the spacing equals the width, so the blocks meet without gaps from x 100 to 742.5.
    double h = 37 + 13 * (k % 4);
    w.floor(100 + 64.25 * k + 32.125, 280 + h / 2, 64.25, h);
  }
  NodeId man = w.box(110, 260.5, 20, 39);
  BodyDef def = BodyDef::dynamicBody(1, 0, true);
  def.cutCorners = true;
  w.physics.addBody(man, def);
  w.step(10);
  double slowest = 1e9;
  for (int t = 0; t < 100; ++t) {
    const Node& n = w.scene[man];
    Vec2 v = w.physics.velocity(man);
    // Push and drag nearly balance at the limit: at 250 the drag is 25 against a push of 26.25, so
    // he can still just reach it.
    if (v.x < 250) w.physics.applyForce(man, 26.25, 0, n.x, n.y);
    w.physics.applyForce(man, -0.1 * v.x, 0, n.x, n.y);
    w.step();
    // The first ticks are left out as run-up, and so is the stretch near the last block's end.
    // Between them, catching on a seam would show as a dip in speed.
    if (t > 20 && w.scene[man].x < 700) slowest = std::min(slowest, w.physics.velocity(man).x);
  }
  EXPECT_GT(w.scene[man].x, 700);
  EXPECT_GT(slowest, 150);
}

TEST(Physics, BodiesFollowTheirObjectsAndObjectsTheirBodies) {
  World w;
  NodeId crate = w.box(100, 100, 16, 16);
  w.physics.addBody(crate, BodyDef::dynamicBody(2, 5));
  w.scene[crate].x = 300;  // the game moves it: the body goes along, velocity kept
  w.physics.setVelocity(crate, 30, 0);
  w.step();
  // A speed of 30 moves the crate one unit per step. It counts from 300, where the scene put it,
  // not from the body's old place at 100.
  EXPECT_NEAR(w.scene[crate].x, 301, 0.01);
  w.physics.applyTorque(crate, 25);
  w.step(3);
  EXPECT_NE(w.scene[crate].rotation, 0);  // free bodies show their angle
  w.physics.removeBody(crate);
  w.physics.removeBody(crate);  // a second remove does nothing
  EXPECT_FALSE(w.physics.hasBody(crate));
  EXPECT_EQ(w.physics.velocity(crate), (Vec2{0, 0}));
  NodeId gone = w.box(0, 0, 10, 10);
  w.physics.addBody(gone, BodyDef::dynamicBody(1, 0));
  w.scene.destroy(gone);  // the body goes with its object
  EXPECT_EQ(w.physics.bodyCount(), 0u);
}

// A scripted run whose outcome must not change from build to build: replays
// recorded in one build have to play the same in every other.
TEST(Physics, ThreeThousandTicksGiveTheSamePositionsBitForBit) {
  // Builds a new World on each call, so the two runs share nothing and must agree on their own.
  auto run = [] {
    World w;
    for (int k = 0; k < 8; ++k) w.floor(64 * k + 32, 300 - 8 * (k % 3), 64, 40);
    std::vector<NodeId> bodies;
    for (int k = 0; k < 12; ++k) {
      NodeId b = w.box(30 + 37 * k, 100 + 11 * (k % 4), 10 + k, 12 + 2 * (k % 3));
      w.physics.addBody(b, BodyDef::dynamicBody(1 + k % 2, 0.3 * (k % 3), k % 2 == 0));
      bodies.push_back(b);
    }
    for (int t = 0; t < 3000; ++t) {
      for (std::size_t k = 0; k < bodies.size(); ++k) {
        const Node& n = w.scene[bodies[k]];
        // Gives -12, 0 or 12 and changes every 40 ticks: body 0 is pushed left until tick 39, left
        // alone until 79, then pushed right until 119. Adding k puts neighbours out of step, so
        // that they collide.
        double f = ((t / 40 + static_cast<int>(k)) % 3 - 1) * 12.0;
        w.physics.applyForce(bodies[k], f, (t % 90 == 0) ? -60.0 : 0.0, n.x, n.y);
        // Bodies that drop off the floor are put back at the top, which keeps them colliding for
        // the whole run.
        if (n.y > 600) w.scene[bodies[k]].y = 0, w.scene[bodies[k]].x = 240;
      }
      w.step();
    }
    std::uint64_t hash = 1469598103934665603ull;
    for (NodeId b : bodies)
      for (double v : {w.scene[b].x, w.scene[b].y, w.scene[b].rotation}) {
        std::uint64_t bits;
        // Hashes the raw bits instead of rounded values, so a difference in the last bit of one
        // coordinate changes the result.
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
      }
    return hash;
  };
  const std::uint64_t first = run();
  EXPECT_EQ(first, run());
  // The same figure in the release, debug and sanitizer builds.
  EXPECT_EQ(first, 12198090745025186533ull) << "golden hash: " << first;
}

}  // namespace
}  // namespace hs
