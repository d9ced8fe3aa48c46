/*
 * Runs one frame of whichever screen gameState names. In play, a levelRunning of 0 asks for a
 * level load; then the caveman, the world and the creatures move in a fixed order, and a fall or a
 * death is handled after them. The level's end is tested last of those steps and switches
 * gameState to kStageComplete.
 */
#include "app/frame.h"

#include "creatures/enemies.h"
#include "creatures/energy.h"
#include "creatures/hammers.h"
#include "creatures/shots.h"
#include "game/game.h"
#include "menus/progress.h"
#include "menus/screens.h"
#include "player/player.h"
#include "sound/sound.h"
#include "world/camera.h"
#include "world/loader.h"
#include "world/platforms.h"

namespace hs {
namespace {

void stageCompleteEntry(Game& g) {
  g.physics.pause();
  g.stageCompleteTimer = 100;
  g.gameState = kStageComplete;
  stopmusics(g);
  unlockNextLevel(g);
  g.audio.play(g.sounds.endingSound);
}

void playingFrame(Game& g) {
  Player& p = g.player;
  // Clearing musicPlaying lets the test below start the music in the same frame as the load.
  if (g.levelRunning == 0) {
    levelLoad1function(g);
    g.obj(p.obj).rotation = 0;
    g.musicPlaying = 0;
  }
  if (g.musicPlaying == 0 && p.health > 0 && g.obj(p.obj).y < 500 && g.levelRunning == 1) startMusic(g);
  if (g.levelRunning == 1 && p.health > 0) {
    movePlayer1(g);
    checkPlatforms(g);
    checkWater(g);
    checkBackground(g);
    checkWeapons(g);
    checkEnemys(g);
    updateEnemyshoot1s(g);
    updateEnergybar(g);
    updateExplode1s(g);
    checkEndoflevel1(g);
  }
  // Both a living caveman's fall and a dead one's sinking end here, and the next playing frame
  // reloads. The sound is for the living only, as a death has already played it.
  if (g.obj(p.obj).y > 500) {
    g.levelRunning = 0;
    stopmusics(g);
    if (p.health > 0) g.audio.play(g.sounds.playerDieSound);
  }
  if (p.health < 1) {
    g.physics.pause();
    Node& n = g.obj(p.obj);
    n.y += 5;
    n.rotation = -80;
    g.scene.setImage(p.obj, "images/manD1.png");
    // -10 marks the death sound as played: a health of 0 plays it once, and later frames fail this
    // test.
    if (p.health > -10) {
      g.audio.play(g.sounds.playerDieSound);
      p.health = -10;
    }
    stopmusics(g);
  }
}

}  // namespace

void checkEndoflevel1(Game& g) {
  const int L = g.currentLevel;
  const Node& boss = g.obj(g.enemies[0].obj);
  if ((L == 5 || L == 10 || L == 23 || L == 29) && g.enemies[0].health < 1 && boss.y > 800) stageCompleteEntry(g);

  const Node& cave = g.obj(g.caveExit);
  const Node& man = g.obj(g.player.obj);
  // The caveman's whole box must overlap the middle fifth of the cave: with a cave 100 wide at x
  // 400 and a man 40 wide, his x must lie between 370 and 430.
  if (cave.visible && cave.x + 0.1 * cave.width > man.x - 0.5 * man.width &&
      cave.x - 0.1 * cave.width < man.x + 0.5 * man.width && cave.y + 0.1 * cave.height > man.y - 0.5 * man.height &&
      cave.y - 0.1 * cave.height < man.y + 0.5 * man.height)
    stageCompleteEntry(g);
}

void onFrame(Game& g) {
  // Separate tests, not a chain: a state set here that is tested later in this
  // list runs in the same frame.
  if (g.gameState == kStageComplete) stageCompleteFrame(g);
  if (g.gameState == kCredits) creditsFrame(g);
  if (g.gameState == kLevelSelect3) levelSelectFrame(g, 3);
  if (g.gameState == kLevelSelect2) levelSelectFrame(g, 2);
  if (g.gameState == kLevelSelect1) levelSelectFrame(g, 1);
  if (g.gameState == kWorldSelect) worldSelectFrame(g);
  if (g.gameState == kTitle) titleFrame(g);
  if (g.gameState == kPlaying) playingFrame(g);
  if (g.gameState == kPaused) pausedFrame(g);
}

}  // namespace hs
