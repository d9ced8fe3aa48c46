// Level completion: the two tests of checkEndoflevel1, the stage-complete entry,
// the banner's frames and the way back to the level select.

#include <gtest/gtest.h>

#include <functional>

#include "app/frame.h"
#include "app/startup.h"
#include "menus/screens.h"
#include "sound/sound.h"
#include "support/menus_fixtures.h"

namespace hs::test {
namespace {

// In level L, running, with the caveman standing where the test puts him.
void inLevel(Harness& h, int level) {
  h.start();
  h.enterLevel(level);
  h.g().levelRunning = 1;
}

// The offsets run from the caveman's centre to the cave's, so call it once the level is entered.
// It also shows the cave, since a hidden one completes nothing.
void caveOnPlayer(Harness& h, double dx = 0, double dy = 0) {
  Game& g = h.g();
  Node& cave = h.obj(g.caveExit);
  const Node& man = h.obj(g.player.obj);
  cave.x = man.x + dx;
  cave.y = man.y + dy;
  cave.visible = true;
}

// The defaults sit on the edge of the rule: y 801 with health 0 counts as sunk, while y 800 does
// not, and neither does y 900 with 1 health left.
void bossSunk(Harness& h, double y = 801, int health = 0) {
  Game& g = h.g();
  g.enemies[0].health = health;
  h.obj(g.enemies[0].obj).y = y;
}

// Every completion test: what checkEndoflevel1 does once its tests are set up.
TEST(StageComplete, CompletionTests) {
  // The half sizes add up to the limits used below: 8.5 + 10 = 18.5 sideways and 8.5 + 19.5 = 28
  // up or down. Touching is not enough, so 18.49 completes the level and 18.5 does not.
  struct Case {
    const char* name;
    int level;
    std::function<void(Harness&)> setUp;
    int entries;  // ending sounds played
  };
  // The cave's inner box is +-8.5 around its centre; the caveman's +-10 by +-19.5.
  const Case cases[] = {
      {"cave on him", 1, [](Harness& h) { caveOnPlayer(h); }, 1},
      {"cave just inside to the right", 1, [](Harness& h) { caveOnPlayer(h, 18.49); }, 1},
      {"cave touching on the right", 1, [](Harness& h) { caveOnPlayer(h, 18.5); }, 0},
      {"cave touching on the left", 1, [](Harness& h) { caveOnPlayer(h, -18.5); }, 0},
      {"cave just inside below", 1, [](Harness& h) { caveOnPlayer(h, 0, 27.99); }, 1},
      {"cave touching below", 1, [](Harness& h) { caveOnPlayer(h, 0, 28); }, 0},
      {"cave touching above", 1, [](Harness& h) { caveOnPlayer(h, 0, -28); }, 0},
      {"hidden cave", 1,
       [](Harness& h) {
         // The order matters: caveOnPlayer shows the cave, so hiding it first would be undone.
         caveOnPlayer(h);
         h.obj(h.g().caveExit).visible = false;
       },
       0},
      {"boss level 5 sunk", 5, [](Harness& h) { bossSunk(h); }, 1},
      {"boss level 10 sunk", 10, [](Harness& h) { bossSunk(h); }, 1},
      {"boss level 23 sunk", 23, [](Harness& h) { bossSunk(h); }, 1},
      {"boss level 29 sunk", 29, [](Harness& h) { bossSunk(h); }, 1},
      {"boss at 800 has not sunk", 5, [](Harness& h) { bossSunk(h, 800); }, 0},
      {"boss alive", 5, [](Harness& h) { bossSunk(h, 900, 1); }, 0},
      {"no boss on level 6", 6, [](Harness& h) { bossSunk(h); }, 0},
      {"boss and cave together", 23,
       [](Harness& h) {
         // Both tests hold in one call, so the ending sound plays twice. The first entry has
         // already raised "a" from 23 to 24, which leaves the second nothing to unlock.
         bossSunk(h);
         caveOnPlayer(h);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Storing the level itself makes this a first completion, so a case that enters must raise "a"
    // by one.
    Harness h({{"a", c.level}});
    inLevel(h, c.level);
    Game& g = h.g();
    h.obj(g.caveExit).visible = false;  // start-up leaves it at (0, 0), shown
    c.setUp(h);
    const int saves = h.store.saves;
    h.audio.clear();
    checkEndoflevel1(g);
    EXPECT_EQ(countOf(h.played(), kEndingSound), c.entries);
    EXPECT_EQ(g.gameState, c.entries ? kStageComplete : kPlaying);
    if (c.entries) {
      EXPECT_EQ(g.stageCompleteTimer, 100);
      EXPECT_FALSE(h.physics.running());
      EXPECT_EQ(h.store.values.at("a"), c.level + 1);
      EXPECT_EQ(h.store.saves, saves + 1) << "unlocked once, however many tests hold";
    } else {
      EXPECT_EQ(h.store.saves, saves);
    }
  }
}

// A store that looks at the game whenever it is written to.
struct WatchedStore : MemoryStore {
  std::function<void()> onSave;
  bool save(const std::map<std::string, double>& pairs) override {
    // Runs before the base class stores anything, so the callback sees the game as the unlock is
    // written. Saves made before a callback is set go straight through, as calling an empty
    // std::function throws.
    if (onSave) onSave();
    return MemoryStore::save(pairs);
  }
};

TEST(StageComplete, EntryRunsItsStepsInOrder) {
  RecordingAudio audio;
  WatchedStore store;
  HeadlessGame h(HeadlessSetup().use(audio).use(store));
  Game& g = h.game;
  Scene& scene = h.scene;
  PhysicsWorld& physics = h.physics;
  startUp(g);
  g.gameState = kPlaying;
  g.levelRunning = 1;
  g.currentLevel = 4;
  store.values["a"] = 4;
  g.maxlevel = 1;  // stale: the entry must read the store afresh
  // Music has to be playing beforehand, or the musicPlaying check and the stop and release lines
  // would prove nothing.
  g.musicTrack = 3;
  startMusic(g);
  scene[g.caveExit].x = scene[g.player.obj].x;
  scene[g.caveExit].y = scene[g.player.obj].y;
  audio.clear();

  bool saved = false;
  // The unlock is the fifth step, so from its write the four before it can be seen done and the
  // sound not yet played.
  store.onSave = [&] {
    saved = true;
    EXPECT_FALSE(physics.running()) << "1: physics paused";
    EXPECT_EQ(g.stageCompleteTimer, 100) << "2: timer";
    EXPECT_EQ(g.gameState, kStageComplete) << "3: state";
    EXPECT_EQ(g.musicPlaying, 0) << "4: music stopped";
    EXPECT_EQ(audio.played().size(), 0u) << "6: the ending sound comes last";
  };
  checkEndoflevel1(g);
  EXPECT_TRUE(saved) << "5: level 5 unlocked";
  EXPECT_EQ(store.values.at("a"), 5);
  EXPECT_EQ(g.maxlevel, 5);
  const std::vector<std::string> lines = audio.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("stop"), std::string::npos);
  EXPECT_NE(lines[1].find("release"), std::string::npos);
  EXPECT_NE(lines[2].find("play sounds/ending2.wav"), std::string::npos);
}

// The store is written only when level + 1 is above the stored value. Level 3 with 3 stored gives
// 4 and a save; level 7 with 13 stored gives 8, so 13 stays. Level 30 still stores 31, one past
// the last level.
TEST(StageComplete, UnlockRule) {
  struct Case {
    double stored;
    int level;
    double after;
    bool saves;
  };
  const Case cases[] = {
      {3, 3, 4, true},     // first completion
      {4, 3, 4, false},    // replaying an unlocked level
      {13, 7, 13, false},  // far below the highest
      {10, 10, 11, true},  // opens world 2
      {20, 20, 21, true},  // opens world 3
      {30, 30, 31, true},  // the last level
      {31, 30, 31, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", level " << c.level);
    Harness h({{"a", c.stored}});
    inLevel(h, c.level);
    caveOnPlayer(h);
    const int saves = h.store.saves;
    checkEndoflevel1(h.g());
    EXPECT_EQ(h.store.values.at("a"), c.after);
    EXPECT_EQ(h.store.saves, saves + (c.saves ? 1 : 0));
  }
}

TEST(StageComplete, BannerSlidesInAndCountsDown) {
  Harness h({{"a", 1}});
  inLevel(h, 1);
  Game& g = h.g();
  ASSERT_EQ(h.obj(g.titleBanner).x, 600);
  caveOnPlayer(h);
  checkEndoflevel1(g);
  h.audio.clear();
  h.tick();
  const Node& banner = h.obj(g.titleBanner);
  EXPECT_TRUE(banner.visible);
  EXPECT_EQ(banner.image, "images/stagecomplete1.png");
  EXPECT_EQ(banner.x, 588);
  EXPECT_FALSE(h.obj(g.energyBar.obj).visible);
  EXPECT_TRUE(h.obj(g.pauseButton).visible) << "left as it was, beneath the banner";
  // The banner moves 12 a frame: 600 to 588 in the first, and after 30 frames 600 - 360 = 240,
  // where it stays.
  h.ticks(29);
  EXPECT_EQ(banner.x, 240);
  h.ticks(5);
  EXPECT_EQ(banner.x, 240);
  // Drawn above everything, the frozen level included.
  const Node* last = nullptr;
  // Nodes come in draw order, so the last one at depth 0 is the frontmost top-level object;
  // members of groups lie deeper and are passed over.
  g.scene.forEach([&](const Node& n, int depth) {
    if (depth == 0) last = &n;
  });
  EXPECT_EQ(last, &banner);
  EXPECT_TRUE(h.played().empty()) << "the banner is silent after the ending sound";
}

// The 101st frame of the banner re-makes the level buttons and shows the world's
// level select in that same frame.
TEST(StageComplete, ReturnsToTheLevelSelectOfItsWorld) {
  struct Case {
    int level;
    int state;
  };
  // The first and last level of each world, ten levels to a world, so that a division off by one
  // shows at 10 and 11 or at 20 and 21.
  const Case cases[] = {{1, kLevelSelect1},  {10, kLevelSelect1}, {11, kLevelSelect2},
                        {20, kLevelSelect2}, {21, kLevelSelect3}, {30, kLevelSelect3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    Harness h({{"a", 31}});
    inLevel(h, c.level);
    Game& g = h.g();
    caveOnPlayer(h);
    checkEndoflevel1(g);
    // The timer starts at 100 and loses one a frame, so 100 frames leave it at 0 with the banner
    // still up; the next takes it to -1 and changes the state.
    h.ticks(100);
    EXPECT_EQ(g.gameState, kStageComplete);
    // The buttons do not exist during the level, so finding them alive below proves that they were
    // made anew.
    EXPECT_FALSE(h.scene.alive(g.levelButtons[0]));
    h.audio.clear();
    h.tick();
    EXPECT_EQ(g.gameState, c.state);
    EXPECT_EQ(g.stageCompleteTimer, -1);
    for (NodeId b : g.levelButtons) {
      EXPECT_TRUE(h.scene.alive(b));
      EXPECT_TRUE(h.obj(b).visible);
    }
    EXPECT_FALSE(h.obj(g.titleBanner).visible) << "the level select ran in the same frame";
    EXPECT_TRUE(h.obj(g.worldTitle).visible);
    EXPECT_TRUE(h.obj(g.backButton).visible);
    EXPECT_FALSE(h.obj(g.pauseButton).visible);
    EXPECT_FALSE(h.obj(g.menuBackdrop).visible) << "the buttons stand over the frozen level";
    EXPECT_TRUE(h.audio.lines().empty()) << "no music in the menus";
  }
}

TEST(StageComplete, FirstCompletionOfLevel7UnlocksLevel8) {
  Harness h({{"a", 7}});
  inLevel(h, 7);
  Game& g = h.g();
  caveOnPlayer(h);
  h.tick();  // the playing frame finds him in the cave
  ASSERT_EQ(g.gameState, kStageComplete);
  // The frame that found him in the cave is not one of the banner's, so 101 more are needed.
  h.ticks(101);
  ASSERT_EQ(g.gameState, kLevelSelect1);
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(testing::Message() << "button " << k);
    // Completing level 7 raises "a" from 7 to 8: buttons 1 to 8 show their numbers, 9 and 10 the
    // lock. The array counts from 0, so button k is at k - 1.
    const std::string numbered = "images/level" + std::to_string(k) + "button.png";
    EXPECT_EQ(h.obj(g.levelButtons[k - 1]).image, k <= 8 ? numbered : "images/levellockbutton.png");
  }
  // And level 8 now starts from its button, silently.
  h.audio.clear();
  tapWidget(h, g.levelButtons[7]);
  EXPECT_EQ(g.gameState, kPlaying);
  EXPECT_EQ(g.currentLevel, 8);
  EXPECT_TRUE(h.played().empty());
}

}  // namespace
}  // namespace hs::test
