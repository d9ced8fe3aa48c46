#include "player/controls.h"

#include <string>

#include "game/game.h"
#include "player/player.h"

namespace hs {

namespace {

enum Zone { kNoZone, kRunLeft, kRunRight, kThrow, kJump };

// Strict bounds: a touch exactly on one lies in no zone.
Zone zoneAt(const Game& g, double x) {
  if (g.controlLayout == 1) {
    if (x < 30) return kRunLeft;
    if (30 < x && x < 125) return kRunRight;
    if (290 < x && x < 435) return kThrow;
    if (x > 435) return kJump;
    return kNoZone;
  }
  if (x < 75) return kRunLeft;
  if (75 < x && x < 160) return kRunRight;
  if (290 < x && x < 390) return kThrow;
  if (x > 390) return kJump;
  return kNoZone;
}

// The caveman's picture faces right; wasrun says whether he is mirrored, so the
// mirroring is flipped only on a change of facing. The sliding form restarts the
// ramp so that a turn drives the new way at once.
void runLeftPress(Game& g, bool sliding) {
  Player& p = g.player;
  g.obj(g.leftButton).alpha = 0.75;
  g.obj(g.rightButton).alpha = 0.3;
  if (p.wasrun == 1) {
    g.obj(p.obj).xScale *= -1;
    if (sliding) p.runspeed = 0;
  }
  p.wasrun = -1;
  p.run = -1;
}

void runRightPress(Game& g, bool sliding) {
  Player& p = g.player;
  g.obj(g.leftButton).alpha = 0.3;
  g.obj(g.rightButton).alpha = 0.75;
  if (p.wasrun == -1) {
    g.obj(p.obj).xScale *= -1;
    if (sliding) p.runspeed = 0;
  }
  p.wasrun = 1;
  p.run = 1;
}

// Either release stops the run, whichever run control is still held.
void runLeftRelease(Game& g) {
  g.player.run = 0;
  g.obj(g.leftButton).alpha = 0.3;
}

void runRightRelease(Game& g) {
  g.player.run = 0;
  g.obj(g.rightButton).alpha = 0.3;
}

void jumpPress(Game& g) {
  startJump(g);
  g.obj(g.jumpButton).alpha = 0.75;
}

void jumpRelease(Game& g) {
  g.obj(g.jumpButton).alpha = 0.3;
  cutJump(g);
}

void throwPress(Game& g) {
  g.player.attackon = 3;
  g.obj(g.throwButton).alpha = 0.75;
}

void throwRelease(Game& g) {
  g.player.attackon = 0;
  g.obj(g.throwButton).alpha = 0.3;
}

}  // namespace

void onTouch(Game& g, const InputEvent& touch) {
  if (g.gameState != kPlaying) return;
  const Zone zone = zoneAt(g, touch.x);
  if (touch.phase == "began") {
    // Only the start of a touch is kept to the lower part of the screen.
    if (!(touch.y > 180)) return;
    if (zone == kRunLeft) runLeftPress(g, false);
    if (zone == kRunRight) runRightPress(g, false);
    if (zone == kThrow) throwPress(g);
    if (zone == kJump) jumpPress(g);
  } else if (touch.phase == "moved") {
    if (zone == kRunLeft) runLeftPress(g, true);
    if (zone == kRunRight) runRightPress(g, true);
  } else if (touch.phase == "ended") {
    if (zone == kRunLeft) runLeftRelease(g);
    if (zone == kRunRight) runRightRelease(g);
    if (zone == kJump) jumpRelease(g);
    if (zone == kThrow) throwRelease(g);
  }
}

void onKeyGameplay(Game& g, const InputEvent& key) {
  if (g.gameState != kPlaying) return;
  const std::string& k = key.key;
  const bool down = key.phase == "down";
  const bool up = key.phase == "up";
  // An arcade controller sends one letter on press and another on release, each
  // as a down and an up; only the meaningful phase of each letter acts.
  if (down && (k == "a" || k == "left")) {
    runLeftPress(g, false);
  } else if (up && (k == "q" || k == "left")) {
    runLeftRelease(g);
  } else if (down && (k == "d" || k == "right")) {
    runRightPress(g, false);
  } else if (up && (k == "c" || k == "right")) {
    runRightRelease(g);
  } else if (down && (k == "l" || k == "buttonY" || k == "buttonZ" || k == "space" || k == "up")) {
    jumpPress(g);
  } else if (up && (k == "v" || k == "buttonY" || k == "buttonZ" || k == "space" || k == "up")) {
    jumpRelease(g);
  } else if (down && (k == "k" || k == "buttonX")) {
    throwPress(g);
  } else if (up && (k == "p" || k == "buttonX")) {
    throwRelease(g);
  }
}

void placeControls(Game& g) {
  // Layout 1 moves the run controls 45 left and jump and throw 45 right.
  const double shift = g.controlLayout == 1 ? 45 : 0;
  struct Place {
    NodeId id;
    double x;
  };
  const Place places[] = {{g.rightButton, 120 - shift},
                          {g.leftButton, 40 - shift},
                          {g.jumpButton, 440 + shift},
                          {g.throwButton, 340 + shift}};
  for (const Place& p : places) {
    Node& n = g.obj(p.id);
    n.x = p.x;
    n.y = 280;
    n.alpha = 0.3;
  }
}

}  // namespace hs
