/*
 * Drives the caveman by forces and picks his picture. movePlayer1 scrolls the world, ramps the run
 * force, applies drive and drag, then animates from the velocity it has just read. checkWater
 * halves the speed and jump limits on the way into water and restores them on the way out. The
 * jump functions push once per call, and y grows downwards, so a rising speed is negative.
 * readVelocity refreshes the shared g.velX and g.velY, and must run before code that tests them.
 */
#include "player/player.h"

#include <string>

#include "game/game.h"
#include "world/camera.h"

namespace hs {
namespace {

// Built once, so swapping the caveman's picture every frame allocates nothing.
const std::string kManR1 = "images/manR1.png";
const std::string kManR2 = "images/manR2.png";
const std::string kManR3 = "images/manR3.png";
const std::string kManRJ1 = "images/manRJ1.png";
const std::string kManSR1 = "images/manSR1.png";
const std::string kManSR2 = "images/manSR2.png";
const std::string kManSR3 = "images/manSR3.png";
const std::string kManRT1 = "images/manRT1.png";

void readVelocity(Game& g) {
  Vec2 v = g.physics.velocity(g.player.obj);
  g.velX = v.x;
  g.velY = v.y;
}

void pushPlayer(Game& g, double fx, double fy) {
  const Node& n = g.obj(g.player.obj);
  g.physics.applyForce(g.player.obj, fx, fy, n.x, n.y);
}

void camera(Game& g) {
  const Node& n = g.obj(g.player.obj);
  // The world scrolls only when he leaves a band: 200 to 240 across, and 140 to 190 down if
  // vertical scrolling is on.
  if (g.moveEverythingUpDown1 == 1) {
    if (n.y < 140) moveEverythingDown(g);
    if (n.y > 190) moveEverythingUp(g);
  }
  if (n.x > 240) moveEverythingLeft(g);
  if (n.x < 200) moveEverythingRight(g);
}

void runRamp(Player& p) {
  // Tested before adding, so the magnitude tops out at 26.25.
  if (p.run == 1 && p.runspeed < 25) p.runspeed += 1.75;
  if (p.run == -1 && p.runspeed > -25) p.runspeed -= 1.75;
  // Letting go drops the force at once, while reversing without a stop walks it back by 1.75 a
  // call.
  if (p.run == 0) p.runspeed = 0;
}

// Later tests overrule earlier ones: walking, standing, jumping, swimming, then throwing.
void animate(Game& g) {
  Player& p = g.player;
  const double vy = g.velY;
  if (p.inwater == 0) {
    // Steps advance only while he is nearly level. The pictures change at counts 5, 10, 15 and 20,
    // and 20 starts the count again.
    if (p.run != 0 && -1 < vy && vy < 1) ++p.runtimer;
    if (p.runtimer == 5) g.scene.setImage(p.obj, kManR1);
    if (p.runtimer == 10) g.scene.setImage(p.obj, kManR2);
    if (p.runtimer == 15) g.scene.setImage(p.obj, kManR3);
    if (p.runtimer == 20) {
      g.scene.setImage(p.obj, kManR2);
      p.runtimer = 0;
    }
    if (p.runspeed == 0) g.scene.setImage(p.obj, kManR1);
  }
  if ((p.jump > 0 || vy > 1 || vy < -1) && p.inwater == 0) g.scene.setImage(p.obj, kManRJ1);
  if (p.inwater != 0) {
    ++p.runtimer;
    if (p.runtimer == 4) g.scene.setImage(p.obj, kManSR2);
    if (p.runtimer == 8) g.scene.setImage(p.obj, kManSR3);
    if (p.runtimer > 8) p.runtimer = 1;
  }
  if (p.inwater != 0 && vy < -1) {
    // A second count while rising; the wrap above still brings it back.
    ++p.runtimer;
    g.scene.setImage(p.obj, p.runtimer < 4 ? kManSR2 : kManSR1);
  }
  // throwPress sets attackon to 3, so one press shows the throw picture for at most three calls.
  if (p.attackon > 0 && p.powerup == 1) {
    g.scene.setImage(p.obj, kManRT1);
    --p.attackon;
  }
}

}  // namespace

void movePlayer1(Game& g) {
  Player& p = g.player;
  camera(g);
  runRamp(p);

  readVelocity(g);
  // At the speed limit the drive stops and drag slows him until he is back under it. Clearing jump
  // also drops the value cutJump leaves, which animate would take for a jump.
  if (-p.maxspeed < g.velX && g.velX < p.maxspeed) {
    pushPlayer(g, p.runspeed, 0);
    p.jump = 0;
  }

  // Forces act only at the step, so this reads what the drive read.
  readVelocity(g);
  // Drag is a tenth of the speed, so 100 gives a force of -10; on ice there is none.
  if (g.velX != 0 && p.iceon == 0) pushPlayer(g, -0.1 * g.velX, 0);

  animate(g);
}

void checkWater(Game& g) {
  Player& p = g.player;
  const Node& man = g.obj(p.obj);
  // Tests one point 16 below his position; a point exactly on a block's edge is dry.
  const double footX = man.x, footY = man.y + 16;
  bool wet = false;
  for (NodeId id : g.waterBlocks) {
    const Node& w = g.obj(id);
    if (w.x - w.width / 2 < footX && footX < w.x + w.width / 2 && w.y - w.height / 2 < footY &&
        footY < w.y + w.height / 2)
      wet = true;
  }

  // inwater is 0 when dry, 2 on entry and 1 once the limits are halved. Passing through 2 makes
  // the halving happen once per visit, to match the one doubling on leaving.
  if (wet && p.inwater == 0) p.inwater = 2;
  if (!wet && p.inwater == 1) {
    p.inwater = 0;
    p.maxjump *= 2;
    p.maxspeed *= 2;
  }
  if (p.inwater == 2) {
    p.maxjump *= 0.5;
    p.maxspeed *= 0.5;
    p.inwater = 1;
  }
  if (p.inwater == 1) {
    readVelocity(g);
    // Water holds back a fast sink.
    if (g.velY > 50) pushPlayer(g, 0, -0.5 * g.velY);
  }
}

void startJump(Game& g) {
  Player& p = g.player;
  readVelocity(g);
  if ((-2 < g.velY && g.velY < 2) || p.inwater == 1) {
    // maxjump has to be negative to lift him, since it is used directly as the vertical force.
    p.jump = p.maxjump;
    pushPlayer(g, 0, p.jump);
    p.jump = 0;
    g.audio.play(p.inwater == 1 ? g.sounds.swimSound : g.sounds.jumpSound);
  }
}

void cutJump(Game& g) {
  Player& p = g.player;
  readVelocity(g);
  if (g.velY < 0) {
    // Half the rising speed, pushed back down: the earlier the release, the lower the jump.
    p.jump = -0.5 * g.velY;
    // At a velY of -80 the push is 40; when he is already falling nothing is applied.
    pushPlayer(g, 0, p.jump);
  }
}

}  // namespace hs
