#pragma once
// The game context: module-wide state under the game's own names, the records and
// pools, and the platform services. One instance per run.

#include <array>
#include <functional>
#include <string>

#include "game/enemy.h"
#include "game/enemy_shot.h"
#include "game/energy_bar.h"
#include "game/fields.h"
#include "game/hammer.h"
#include "game/ledge.h"
#include "game/level.h"
#include "game/player.h"
#include "game/pools.h"
#include "game/sounds.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/console.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"

namespace hs {

// Game states; the numbers are compared, so they are fixed.
constexpr int kStageComplete = -10;
constexpr int kCredits = -6;
constexpr int kLevelSelect3 = -5;
constexpr int kLevelSelect2 = -4;
constexpr int kLevelSelect1 = -3;
constexpr int kWorldSelect = -2;
constexpr int kTitle = -1;
constexpr int kPlaying = 0;
constexpr int kPaused = 1;

/// What the game needs of its host beyond the services.
struct Host {
  /// Opens an http or https address in the system browser.
  std::function<void(const std::string&)> openUrl = [](const std::string&) {};
  /// The back key was not handled on the title: a phone would leave the app.
  std::function<void()> quit = [] {};
};

struct Services {
  Scene& scene;
  PhysicsWorld& physics;
  Audio& audio;
  Store& store;
  AdService& ads;
  Console& console;
  Settings settings;
  Host host;
};

struct Game {
  explicit Game(Services s)
      : scene(s.scene),
        physics(s.physics),
        audio(s.audio),
        store(s.store),
        ads(s.ads),
        console(s.console),
        settings(std::move(s.settings)),
        host(std::move(s.host)) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Scene& scene;
  PhysicsWorld& physics;
  Audio& audio;
  Store& store;
  AdService& ads;
  Console& console;
  Settings settings;
  Host host;

  // Module state, walked by eachField in this order.
#define HS_MODULE_FIELDS(X)        \
  X(int, gameState, kTitle)        \
  X(int, levelRunning, 0)          \
  X(int, currentLevel, 0)          \
  X(int, maxlevel, 1)              \
  X(int, controlLayout, 0)         \
  X(int, musicTrack, 1)            \
  X(int, musicPlaying, 0)          \
  X(int, stageCompleteTimer, 0)    \
  X(double, scrollDelta, 0)        \
  X(int, moveEverythingUpDown1, 0) \
  X(int, enemy1animator, 0)        \
  X(double, velX, 0)               \
  X(double, velY, 0)
  HS_RECORD_FIELDS(HS_MODULE_FIELDS)

  // Records and pools (slot k is index k-1).
  Player player;
  EnergyBar energyBar;
  std::array<Enemy, kEnemySlots> enemies;
  std::array<EnemyShot, kEnemyShotSlots> enemyShots;
  std::array<Hammer, kHammerSlots> hammers;
  std::array<BloodSplat, kBloodSlots> bloodSplats;
  std::array<Item, kItemSlots> items;
  std::array<Ledge, kPlatformSlots> platforms;
  std::array<NodeId, kGroundSlots> groundBlocks;
  std::array<NodeId, kWaterSlots> waterBlocks;
  std::array<NodeId, kGroundSlots> groundTops;

  // Display groups of the pools.
  NodeId groundTopsGroup, platformsGroup, itemsGroup, enemiesGroup, enemyShotsGroup, hammersGroup, bloodSplatsGroup;

  // Single objects and widgets.
  NodeId backdrop1, backdrop2, caveExit, menuBackdrop;
  NodeId rightButton, leftButton, jumpButton, throwButton;
  NodeId pauseButton, resumeButton, controlButton, menuButton;
  NodeId playButton, moreGamesButton, creditButton;
  std::array<NodeId, 3> worldButtons;
  NodeId backButton;
  std::array<NodeId, 10> levelButtons;
  NodeId worldTitle, titleBanner;

  Sounds sounds;
  Music music;

  /// Descriptions of levels 1..30 (index 0 unused); a level that failed to read
  /// is not playable and says why.
  std::array<LevelDescription, kLevelCount + 1> levels;
  std::array<bool, kLevelCount + 1> levelReady{};
  std::array<std::string, kLevelCount + 1> levelFault;
  std::array<bool, kLevelCount + 1> levelFaultReported{};  // its fault went to the console once

  long tick = 0;

  Node& obj(NodeId id) { return scene[id]; }
};

}  // namespace hs
