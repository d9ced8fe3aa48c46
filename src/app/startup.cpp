/*
 * Creates the game's images, bodies, buttons and sounds in one pass and ends on the title. Pools
 * are filled slot by slot, and the ids are kept in Game, where the frame code finds them. Within a
 * step the order matters: an object must exist before it gets a body, and a body before its flags
 * are set. The direct level start builds nothing; it clears the menus and sets the state that the
 * next frame acts on.
 */
#include "app/startup.h"

#include <string>

#include "game/game.h"
#include "menus/progress.h"
#include "menus/screens.h"
#include "player/controls.h"
#include "sound/sound.h"

namespace hs {
namespace {

// Names count from 1 while the arrays count from 0: "enemies[1]" is the object held in
// g.enemies[0].
std::string slotName(const char* pool, int k) { return std::string(pool) + "[" + std::to_string(k) + "]"; }

NodeId image(Game& g, const char* file, double w, double h, double x, double y, std::string name) {
  NodeId id = g.scene.newImage(file, w, h, std::move(name));
  Node& n = g.obj(id);
  n.x = x;
  n.y = y;
  return id;
}

}  // namespace

// The phases form a chain: "started" requests an advert and "loaded" shows it. A failure is just
// printed, with no new request made here.
void onAdEvent(Game& g, const AdEvent& e) {
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  if (e.phase == "init") {
    g.console.print("advert service initialised, error " + flag(e.isError));
  } else if (e.phase == "started") {
    g.ads.requestInterstitial(g.settings.advertPlacementId);
  } else if (e.phase == "loaded") {
    g.console.print("advert loaded: " + e.type);
    g.ads.show(g.settings.advertPlacementId);
  } else if (e.phase == "failed") {
    g.console.print("advert failed: " + e.type + ", error " + flag(e.isError) + ", " + e.response);
  }
}

void startUp(Game& g) {
  Scene& s = g.scene;
  PhysicsWorld& w = g.physics;

  // 1-4: physics, store, adverts, display settings.
  w.start();
  // Paused while the bodies are added; step 12 starts the world again after the last addBody.
  w.pause();
  w.setGravity(0, 15);
  // The callback holds g by reference, so g must outlive the advert service's use of it.
  g.ads.init(g.settings.advertAppId, [&g](const AdEvent& e) { onAdEvent(g, e); });

  // 5: backdrops.
  g.backdrop1 = image(g, "images/mountains1.png", 590, 384, 240, 160, "backdrop1");
  // x is the centre of an image, so the two backdrops meet without a gap: 240 + 295 and 830 - 295
  // are both 535.
  g.backdrop2 = image(g, "images/mountains1.png", 590, 384, 830, 160, "backdrop2");

  // 6: ground and water blocks; the first two make a floor behind the title.
  for (int k = 1; k <= kGroundSlots; ++k)
    g.groundBlocks[k - 1] = image(g, "images/ground1.png", 0, 0, 0, 0, slotName("groundBlocks", k));
  for (int k = 1; k <= kWaterSlots; ++k)
    g.waterBlocks[k - 1] = image(g, "images/water1.png", 0, 0, 0, 0, slotName("waterBlocks", k));
  {
    Node& b1 = g.obj(g.groundBlocks[0]);
    // The first block spans x 0 to 656 with its top at y 224, the second x 704 to 912 with its top
    // at y 112. The other ground blocks still have zero size when the loop below adds their
    // bodies.
    b1.width = 656, b1.height = 176, b1.x = 328, b1.y = 312;
    Node& b2 = g.obj(g.groundBlocks[1]);
    b2.width = 208, b2.height = 208, b2.x = 808, b2.y = 216;
  }
  for (NodeId b : g.groundBlocks) w.addBody(b, BodyDef::staticBody(1, 0.3));

  // 7: the pools of grass strips, platforms, meat, enemies and fireballs.
  g.groundTopsGroup = s.newGroup("groundTops");
  for (int k = 1; k <= kGroundSlots; ++k) {
    g.groundTops[k - 1] = image(g, "images/ground101.png", 16, 16, 240, 160, slotName("groundTops", k));
    s.insert(g.groundTopsGroup, g.groundTops[k - 1]);
  }
  g.platformsGroup = s.newGroup("platforms");
  for (int k = 1; k <= kPlatformSlots; ++k) {
    Ledge& p = g.platforms[k - 1];
    p.obj = image(g, "images/platform1.png", 46, 13, 240, 160, slotName("platforms", k));
    p.physon = 0;
    s.insert(g.platformsGroup, p.obj);
  }
  g.itemsGroup = s.newGroup("items");
  for (int k = 1; k <= kItemSlots; ++k) {
    g.items[k - 1].obj = image(g, "images/meat1.png", 16, 16, 240, 160, slotName("items", k));
    s.insert(g.itemsGroup, g.items[k - 1].obj);
  }
  g.enemiesGroup = s.newGroup("enemies");
  for (int k = 1; k <= kEnemySlots; ++k) {
    Enemy& e = g.enemies[k - 1];
    // Reset before obj is assigned, since a reset afterwards would wipe the id just stored. The
    // shots, hammers, splashes, player and energy bar keep the same order.
    e = Enemy{};
    e.obj = image(g, "images/triceritops1L.png", 32, 32, 240, 160, slotName("enemies", k));
    BodyDef def = BodyDef::dynamicBody(1, 0);
    def.cutCorners = true;
    w.addBody(e.obj, def);
    s.insert(g.enemiesGroup, e.obj);
    // Without this a dynamic body would tip over when it is struck off centre. The player gets the
    // same setting, while the hammers are left free to spin.
    w.setFixedRotation(e.obj, true);
  }
  g.enemyShotsGroup = s.newGroup("enemyShots");
  for (int k = 1; k <= kEnemyShotSlots; ++k) {
    EnemyShot& f = g.enemyShots[k - 1];
    f = EnemyShot{};
    f.obj = image(g, "images/fire1.png", 32, 32, 240, 160, slotName("enemyShots", k));
    Node& n = g.obj(f.obj);
    // Shrunk from 32 to 8 before the body is added, and hidden through alpha rather than the
    // visible flag.
    n.width = 8, n.height = 8;
    n.alpha = 0;
    w.addBody(f.obj, BodyDef::staticBody(1, 1));
    s.insert(g.enemyShotsGroup, f.obj);
  }
  // As sensors the fireballs still report contacts but do not push what they touch.
  for (const EnemyShot& f : g.enemyShots) w.setSensor(f.obj, true);

  // 8-9: no level yet, and the saved progress read.
  g.enemy1animator = 0;
  g.levelRunning = 0;
  g.currentLevel = 0;
  readProgressAtStartup(g);

  // 10: the cave and the caveman.
  g.caveExit = image(g, "images/cave1.png", 85, 85, 0, 0, "caveExit");
  g.player = Player{};
  g.player.obj = image(g, "images/manR1.png", 20, 39, 100, 100, "player");
  {
    BodyDef def = BodyDef::dynamicBody(1, 0);
    def.cutCorners = true;
    w.addBody(g.player.obj, def);
    w.setFixedRotation(g.player.obj, true);
  }
  g.moveEverythingUpDown1 = 0;
  g.scrollDelta = 0;

  // 11: hammers and blood splashes.
  g.hammersGroup = s.newGroup("hammers");
  for (int k = 1; k <= kHammerSlots; ++k) {
    Hammer& h = g.hammers[k - 1];
    h = Hammer{};
    h.obj = image(g, "images/hammer1.png", 16, 16, 240, 120, slotName("hammers", k));
    s.insert(g.hammersGroup, h.obj);
    w.addBody(h.obj, BodyDef::dynamicBody(2, 5));
  }
  g.bloodSplatsGroup = s.newGroup("bloodSplats");
  for (int k = 1; k <= kBloodSlots; ++k) {
    BloodSplat& b = g.bloodSplats[k - 1];
    b = BloodSplat{};
    // Parked far off the screen, unlike the other pools, which wait at places within it.
    b.obj = image(g, "images/blood1.png", 16, 16, -1000, -1000, slotName("bloodSplats", k));
    s.insert(g.bloodSplatsGroup, b.obj);
  }

  // 12-13: the shared velocity, the music flags, and the world running.
  g.velX = g.velY = 0;
  g.musicPlaying = 0;
  g.stageCompleteTimer = 0;
  g.musicTrack = 1;
  // Runner::physics returns at once while the world is not running, so without this call no step
  // would be taken on the title.
  w.start();

  // 14: the menu backdrop, the controls and the pause menu.
  g.menuBackdrop = image(g, "images/mountains1.png", 590, 384, 240, 160, "menuBackdrop");
  g.rightButton = image(g, "images/right1.png", 70, 70, 0, 0, "rightButton");
  // The same picture as the right button, mirrored by the negative scale.
  g.leftButton = image(g, "images/right1.png", 70, 70, 0, 0, "leftButton");
  g.obj(g.leftButton).xScale = -1;
  g.jumpButton = image(g, "images/button1.png", 70, 50, 0, 0, "jumpButton");
  g.throwButton = image(g, "images/button1.png", 70, 50, 0, 0, "throwButton");
  for (NodeId c : {g.rightButton, g.leftButton, g.jumpButton, g.throwButton}) g.obj(c).alpha = 0.3;
  g.pauseButton = newButton(g, pauseButtonPlace());
  g.resumeButton = newButton(g, resumeButtonPlace());
  g.controlButton = newButton(g, controlButtonPlace());
  g.menuButton = newButton(g, menuButtonPlace());

  // 15: the saved layout. Mirroring sets the scale rather than flipping it, so the
  // left control ends mirrored exactly once whichever layout is stored.
  readLayoutAtStartup(g);
  // Any other stored value skips the placing here, and the four controls were created at 0, 0.
  if (g.controlLayout == 0 || g.controlLayout == 1) {
    placeControls(g);
    g.obj(g.leftButton).xScale = -1;
  }

  // 16-17: the title state and its widgets.
  g.gameState = kTitle;
  g.playButton = newButton(g, playButtonPlace());
  g.moreGamesButton = newButton(g, moreGamesButtonPlace());
  g.creditButton = newButton(g, creditButtonPlace());
  // This w is the number of a world and hides the physics world of the same name within the loop.
  for (int w = 1; w <= 3; ++w) g.worldButtons[w - 1] = newButton(g, worldButtonPlace(w));
  g.backButton = newButton(g, backButtonPlace());
  for (int k = 1; k <= 10; ++k) g.levelButtons[k - 1] = newButton(g, levelButtonPlace(k));
  g.energyBar = EnergyBar{};
  g.energyBar.obj = image(g, "images/energybar15.png", 192, 20, 240, 30, "energyBar");
  g.obj(g.energyBar.obj).alpha = 0.75;
  g.worldTitle = image(g, "images/world1title.png", 150, 75, 125, 40, "worldTitle");
  g.obj(g.worldTitle).visible = false;
  g.titleBanner = image(g, "images/title1.png", 480, 320, 520, 150, "titleBanner");

  // 18-19: the sound effects, and the tap handlers of every button.
  loadSounds(g);
  // Comes last because the buttons have to exist before handlers can be attached to them.
  attachTapHandlers(g);
}

void startLevelDirectly(Game& g, int n) {
  removeTitleScreen(g);
  removeWorldScreen(g);
  // Integer division puts ten levels in a world: level 10 gives (9 / 10) + 1 = 1, level 11 gives 2
  // and level 23 gives 3.
  g.scene.setImage(g.worldTitle, "images/world" + std::to_string((n - 1) / 10 + 1) + "title.png");
  removeLevelScreen(g);
  clearscreenmain(g);
  g.gameState = kPlaying;
  // Zero is what makes playingFrame call the loader, so currentLevel must be set before the next
  // frame runs.
  g.levelRunning = 0;
  g.currentLevel = n;
}

}  // namespace hs
