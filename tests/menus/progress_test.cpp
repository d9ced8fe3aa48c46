// Saved progress at start-up and the control layout saved from the pause menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/startup.h"
#include "support/menus_fixtures.h"

namespace hs::test {
namespace {

// One start-up: what the store holds before it, what the game then uses, and what the store holds
// after. The last two are listed apart because a bad value has to be replaced in both places.
struct Stored {
  const char* name;
  std::map<std::string, double> values;
  int maxlevel, layout;
  double a, z;          // in the store after start-up
  int saves;            // writes made by start-up
  const char* message;  // part of a message on the console, or nullptr
};

// Start-up writes once for each value it has to replace: two on an empty store, one when a single
// value is bad, none when both are good. A stored level 0 is quietly taken as a first run, while
// negative, fractional or too large levels also give a message. One bad value doesn't cost the
// other: with layout 2 the level stays 5.
const Stored kStored[] = {
    {"FirstRun", {}, 1, 0, 1, 0, 2, nullptr},
    {"KeptAsStored", {{"a", 13}, {"z", 1}}, 13, 1, 13, 1, 0, nullptr},
    {"StoredLayoutZeroIsUsedNotRewritten", {{"a", 4}, {"z", 0}}, 4, 0, 4, 0, 0, nullptr},
    {"LevelZeroIsAFirstRun", {{"a", 0}, {"z", 0}}, 1, 0, 1, 0, 1, nullptr},
    {"AllLevelsDone", {{"a", 31}, {"z", 0}}, 31, 0, 31, 0, 0, nullptr},
    {"NegativeLevel", {{"a", -3}, {"z", 0}}, 1, 0, 1, 0, 1, "\"a\" = -3"},
    {"FractionalLevel", {{"a", 2.5}, {"z", 0}}, 1, 0, 1, 0, 1, "\"a\" = 2.5"},
    {"LevelBeyondTheLast", {{"a", 1e12}, {"z", 0}}, 1, 0, 1, 0, 1, "\"a\" = 1000000000000"},
    {"UnknownLayout", {{"a", 5}, {"z", 2}}, 5, 0, 5, 0, 1, "\"z\" = 2"},
    {"FractionalLayout", {{"a", 5}, {"z", 0.5}}, 5, 0, 5, 0, 1, "\"z\" = 0.5"},
};

class StartUpProgress : public ::testing::TestWithParam<Stored> {};

TEST_P(StartUpProgress, ReadsOrReplacesTheSavedValues) {
  const Stored& c = GetParam();
  // The store is filled before start(), because start-up is where the values are read.
  Harness h(c.values);
  h.start();
  Game& g = h.g();
  EXPECT_EQ(g.maxlevel, c.maxlevel);
  EXPECT_EQ(g.controlLayout, c.layout);
  EXPECT_EQ(h.store.values.at("a"), c.a);
  EXPECT_EQ(h.store.values.at("z"), c.z);
  EXPECT_EQ(h.store.saves, c.saves);
  if (c.message) {
    EXPECT_TRUE(h.console.contains(c.message)) << "the message names the value";
  } else {
    EXPECT_FALSE(h.console.contains("saved progress"));
  }
  // Whatever was stored, level 1 opens.
  h.tick();
  // The same three taps serve every row, since world 1 and level 1 are open even when the stored
  // level was thrown away.
  tapWidget(h, g.playButton);
  tapWidget(h, g.worldButtons[0]);
  tapWidget(h, g.levelButtons[0]);
  EXPECT_EQ(g.gameState, kPlaying);
}

INSTANTIATE_TEST_SUITE_P(Stores, StartUpProgress, ::testing::ValuesIn(kStored),
                         [](const ::testing::TestParamInfo<Stored>& i) { return std::string(i.param.name); });

TEST(StartUpProgress, ControlsStandAtTheStoredLayoutMirroredOnce) {
  struct Case {
    double z;
    double right, left, jump, thrw;
  };
  // Layout 1 moves each pair 45 outwards: right 120 to 75 and left 40 to -5, jump 440 to 485 and
  // throw 340 to 385.
  for (Case c : {Case{0, 120, 40, 440, 340}, Case{1, 75, -5, 485, 385}}) {
    SCOPED_TRACE(testing::Message() << "layout " << c.z);
    Harness h({{"z", c.z}});
    h.start();
    Game& g = h.g();
    EXPECT_EQ(h.obj(g.rightButton).x, c.right);
    EXPECT_EQ(h.obj(g.leftButton).x, c.left);
    EXPECT_EQ(h.obj(g.jumpButton).x, c.jump);
    EXPECT_EQ(h.obj(g.throwButton).x, c.thrw);
    for (NodeId id : {g.rightButton, g.leftButton, g.jumpButton, g.throwButton}) {
      EXPECT_EQ(h.obj(id).y, 280);
      EXPECT_EQ(h.obj(id).alpha, 0.3);
    }
    // The left button is the mirrored one. Mirroring it a second time would turn the scale back to
    // 1.
    EXPECT_EQ(h.obj(g.leftButton).xScale, -1);
    EXPECT_EQ(h.obj(g.rightButton).xScale, 1);
  }
}

TEST(StartUpProgress, FirstFrameShowsTheTitleOverTheWorld) {
  Harness h;
  h.start();
  h.tick();
  Game& g = h.g();
  EXPECT_EQ(g.gameState, kTitle);
  for (NodeId id : {g.menuBackdrop, g.titleBanner, g.playButton, g.moreGamesButton, g.creditButton})
    EXPECT_TRUE(h.obj(id).visible) << h.obj(id).name;
  std::vector<NodeId> hidden = {g.backButton,    g.worldTitle,  g.energyBar.obj, g.resumeButton,
                                g.controlButton, g.menuButton,  g.leftButton,    g.rightButton,
                                g.jumpButton,    g.throwButton, g.pauseButton};
  hidden.insert(hidden.end(), g.worldButtons.begin(), g.worldButtons.end());
  hidden.insert(hidden.end(), g.levelButtons.begin(), g.levelButtons.end());
  for (NodeId id : hidden) EXPECT_FALSE(h.obj(id).visible) << h.obj(id).name;

  // Draw order: every world object beneath the backdrop, the banner and the
  // title buttons above it, in the order the title brings them up.
  std::vector<std::string> order;
  h.scene.forEach([&](const Node& n, int) { order.push_back(n.name); });
  // Gives a node's place in drawing order, later being on top. An absent name gives order.size(),
  // so a missing world object fails the checks against the backdrop, and a missing backdrop fails
  // the one against the banner.
  auto at = [&](const std::string& name) {
    return static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin());
  };
  const int backdrop = at("menuBackdrop");
  for (const char* world :
       {"backdrop1", "backdrop2", "groundBlocks[1]", "groundBlocks[20]", "waterBlocks[5]", "groundTops", "platforms",
        "items", "enemies", "enemies[20]", "enemyShots", "caveExit", "player", "hammers", "hammers[5]", "bloodSplats"})
    EXPECT_LT(at(world), backdrop) << world;
  EXPECT_LT(backdrop, at("titleBanner"));
  EXPECT_LT(at("titleBanner"), at("playButton"));
  EXPECT_LT(at("playButton"), at("creditButton"));
  EXPECT_LT(at("creditButton"), at("moreGamesButton"));
  // The last place in the whole scene, so nothing at all is drawn over the title's buttons.
  EXPECT_EQ(at("moreGamesButton"), static_cast<int>(order.size()) - 1);
}

TEST(LayoutToggle, SavedEachTimeAndUsedAtTheNextStartUp) {
  Harness h({{"a", 1}, {"z", 0}});
  walkTo(h, kPaused);
  Game& g = h.g();
  // Counted after the walk to the pause menu, so only writes made by the taps are compared.
  const int saves = h.store.saves;

  tapWidget(h, g.controlButton);
  EXPECT_EQ(h.store.values.at("z"), 1);
  EXPECT_EQ(h.store.saves, saves + 1);
  EXPECT_EQ(h.obj(g.rightButton).x, 75);
  EXPECT_EQ(h.obj(g.leftButton).x, -5);
  EXPECT_EQ(h.obj(g.leftButton).xScale, -1) << "not mirrored again";

  tapWidget(h, g.controlButton);
  EXPECT_EQ(h.store.values.at("z"), 0);
  EXPECT_EQ(h.store.saves, saves + 2);
  EXPECT_EQ(h.obj(g.rightButton).x, 120);
  EXPECT_EQ(h.obj(g.leftButton).xScale, -1);
  EXPECT_EQ(g.gameState, kPaused);

  h.ticks(10);
  EXPECT_EQ(h.store.saves, saves + 2) << "saved on the taps only, never per frame";

  // A second game given the first one's stored values stands for the next launch. Both values are
  // valid by then, so it writes nothing.
  Harness next(h.store.values);
  next.start();
  EXPECT_EQ(next.g().controlLayout, 0);
  EXPECT_EQ(next.obj(next.g().rightButton).x, 120);
  EXPECT_EQ(next.store.saves, 0);
}

// No per-frame saves anywhere in the menus, however long a screen shows.
TEST(LayoutToggle, MenusNeverSavePerFrame) {
  for (int state : {kTitle, kCredits, kWorldSelect, kLevelSelect1, kPlaying, kPaused}) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    Harness h({{"a", 3}, {"z", 0}});
    // Saves made on the way to the screen are left out of the count. After that, 40 idle ticks
    // would show a write made on each frame at once.
    walkTo(h, state);
    const int saves = h.store.saves;
    h.ticks(40);
    EXPECT_EQ(h.store.saves, saves);
  }
}

// A damaged value in the real save file is reported with the file's name and
// written back as its default.
TEST(SavedFile, DamagedValuesAreNamedAndReplaced) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hs_menus_progress_test";
  // The folder has a fixed name, so what an interrupted run left behind has to go first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "progress.json").string();
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before start-up reads it.
  std::ofstream(path) << "{\"a\": 0.5, \"z\": 7}";

  CapturingConsole console;
  HeadlessGame h(HeadlessSetup().use(console).saveTo(path));
  Game& g = h.game;
  startUp(g);

  EXPECT_EQ(g.maxlevel, 1);
  EXPECT_EQ(g.controlLayout, 0);
  EXPECT_TRUE(console.contains(path + ": highest level \"a\" = 0.5"));
  EXPECT_TRUE(console.contains(path + ": control layout \"z\" = 7"));
  CapturingConsole quiet;
  // A second store opened on the same path reads what was really written, not what the game holds
  // in memory. It gets its own console to keep its messages apart from those checked above.
  FileStore again(path, quiet);
  EXPECT_EQ(again.get("a"), std::optional<double>(1));
  EXPECT_EQ(again.get("z"), std::optional<double>(0));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hs::test
