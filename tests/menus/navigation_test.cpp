// Every step of the menu navigation, driven by real taps and keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "menus/screens.h"
#include "support/menus_fixtures.h"

namespace hs::test {
namespace {

// An https address, one of the two schemes that MoreGames.OpensOnlyWebAddresses expects to open,
// so the TitleMoreGames step can compare the opened address with it exactly.
const char* const kMoreGames = "https://example.org/more-games";

// Every other setting keeps its default. The one Navigation harness uses this for every row, which
// spares the table a settings column.
Settings withMoreGames() {
  Settings s;
  s.moreGamesUrl = kMoreGames;
  return s;
}

// What an input did to one set of re-made buttons.
enum class Change { None, Removed, Added };

// A snapshot taken by value, because the ids held in Game change when a set is made anew. The flag
// is read from the first button alone; expectChange checks that the other ids of the later
// snapshot agree with it.
struct ButtonSet {
  std::vector<NodeId> ids;
  bool alive = false;
};

ButtonSet titleSet(Harness& h) {
  Game& g = h.g();
  return {{g.playButton, g.moreGamesButton, g.creditButton}, h.scene.alive(g.playButton)};
}
ButtonSet worldSet(Harness& h) {
  Game& g = h.g();
  return {{g.worldButtons.begin(), g.worldButtons.end()}, h.scene.alive(g.worldButtons[0])};
}
ButtonSet levelSet(Harness& h) {
  Game& g = h.g();
  return {{g.levelButtons.begin(), g.levelButtons.end()}, h.scene.alive(g.levelButtons[0])};
}

// Compares the snapshots from before and after one tick. None asks for equal ids as well as equal
// liveness, so a set destroyed and re-made under new ids within that tick does not pass as
// untouched. Removed and Added also check the earlier state, so a row that claims a change fails
// when there was nothing to remove or the set already stood.
void expectChange(Harness& h, const ButtonSet& before, const ButtonSet& after, Change want, const char* what) {
  SCOPED_TRACE(what);
  for (NodeId id : after.ids) EXPECT_EQ(h.scene.alive(id), after.alive) << "a set is made and destroyed whole";
  switch (want) {
    case Change::None:
      EXPECT_EQ(after.alive, before.alive);
      EXPECT_EQ(after.ids, before.ids);
      break;
    case Change::Removed:
      EXPECT_TRUE(before.alive);
      EXPECT_FALSE(after.alive);
      break;
    case Change::Added:
      EXPECT_FALSE(before.alive);
      EXPECT_TRUE(after.alive);
      // A button re-made without its handler would look right and ignore taps, so being alive is
      // not enough here.
      for (NodeId id : after.ids) EXPECT_TRUE(h.obj(id).onTap) << h.obj(id).name << " has its handler again";
      break;
  }
}

// The screen expected after a level is entered or resumed: title pieces and pause menu hidden, the
// five in-game buttons showing. The caller asks for it only where a row sets inGame, so pausing is
// not held to it.
void expectInGameScreen(Harness& h) {
  Game& g = h.g();
  EXPECT_FALSE(h.obj(g.titleBanner).visible);
  EXPECT_EQ(h.obj(g.titleBanner).x, 600);
  EXPECT_FALSE(h.obj(g.menuBackdrop).visible);
  for (NodeId id : {g.resumeButton, g.menuButton, g.controlButton, g.backButton, g.worldTitle})
    EXPECT_FALSE(h.obj(id).visible) << h.obj(id).name;
  for (NodeId id : {g.leftButton, g.rightButton, g.jumpButton, g.throwButton, g.pauseButton})
    EXPECT_TRUE(h.obj(id).visible) << h.obj(id).name;
}

using Input = std::function<InputEvent(Harness&)>;

// Returns a recipe, not an event: the table is built before any Game exists, and a re-made button
// has a new id. The member pointer is therefore resolved against the harness only when the step
// runs, after the walk to its starting screen.
Input tap(NodeId Game::*widget) {
  return [widget](Harness& h) { return tapOn(h, h.g().*widget); };
}
// Worlds count from 1 and the array from 0, so tapWorld(3) taps worldButtons[2].
Input tapWorld(int w) {
  return [w](Harness& h) { return tapOn(h, h.g().worldButtons[w - 1]); };
}
// Here k is the button's place on the screen, not the level's number: tapLevel(1) on world 2's
// screen starts level 11.
Input tapLevel(int k) {
  return [k](Harness& h) { return tapOn(h, h.g().levelButtons[k - 1]); };
}
Input key() {
  return [](Harness&) { return backKey(); };
}
// Goes through the same tick as taps and keys; SuspendOutsidePlayChangesNothing calls the system
// handler directly instead.
Input suspend() {
  return [](Harness&) { return InputEvent::suspend(); };
}

// One row of the navigation table: where the walk ends, the single input given there, and
// everything that input may change. A new row has to state all three button sets, since
// Change::None is itself checked.
struct Step {
  const char* name;
  int from;
  int world;  // which world's level select, or which level (first of the world) is played
  Input input;
  int to;
  Change title, worlds, levels;
  bool inGame;  // clearscreenmain ran
  bool sound;   // the button sound, once
  // Left empty, a std::function converts to false, and the test then skips the call.
  std::function<void(Harness&)> extra = nullptr;
};

// Each transition with its expected effects. For example, LevelSelect2Level walks to world 2, taps
// the first button and expects level 10 * (2 - 1) + 1 = 11, the level buttons gone, the in-game
// screen up and no button sound. PausedMenu is the one row that adds two sets at once, worlds and
// levels, because both were removed on the way into the level; the title's set returns later, on
// leaving the world select.
const Step kSteps[] = {
    {"TitlePlay", kTitle, 1, tap(&Game::playButton), kWorldSelect, Change::Removed, Change::None, Change::None, false,
     true},
    {"TitleCredits", kTitle, 1, tap(&Game::creditButton), kCredits, Change::None, Change::None, Change::None, false,
     true},
    {"TitleMoreGames", kTitle, 1, tap(&Game::moreGamesButton), kTitle, Change::None, Change::None, Change::None, false,
     true,
     [](Harness& h) {
       // ASSERT returns from this lambda only, which is enough to keep the next line from indexing
       // an empty vector.
       ASSERT_EQ(h.openedUrls.size(), 1u);
       EXPECT_EQ(h.openedUrls[0], kMoreGames);
     }},
    {"CreditsBackButton", kCredits, 1, tap(&Game::backButton), kTitle, Change::None, Change::None, Change::None, false,
     true},
    {"CreditsBackKey", kCredits, 1, key(), kTitle, Change::None, Change::None, Change::None, false, false},
    {"WorldSelectWorld1", kWorldSelect, 1, tapWorld(1), kLevelSelect1, Change::None, Change::Removed, Change::None,
     false, true, [](Harness& h) { EXPECT_EQ(h.obj(h.g().worldTitle).image, "images/world1title.png"); }},
    {"WorldSelectWorld2", kWorldSelect, 1, tapWorld(2), kLevelSelect2, Change::None, Change::Removed, Change::None,
     false, true, [](Harness& h) { EXPECT_EQ(h.obj(h.g().worldTitle).image, "images/world2title.png"); }},
    {"WorldSelectWorld3", kWorldSelect, 1, tapWorld(3), kLevelSelect3, Change::None, Change::Removed, Change::None,
     false, true, [](Harness& h) { EXPECT_EQ(h.obj(h.g().worldTitle).image, "images/world3title.png"); }},
    {"WorldSelectBackButton", kWorldSelect, 1, tap(&Game::backButton), kTitle, Change::Added, Change::None,
     Change::None, false, true},
    {"WorldSelectBackKey", kWorldSelect, 1, key(), kTitle, Change::Added, Change::None, Change::None, false, false},
    {"LevelSelect1Level", kLevelSelect1, 1, tapLevel(1), kPlaying, Change::None, Change::None, Change::Removed, true,
     false, [](Harness& h) { EXPECT_EQ(h.g().currentLevel, 1); }},
    {"LevelSelect2Level", kLevelSelect2, 2, tapLevel(1), kPlaying, Change::None, Change::None, Change::Removed, true,
     false, [](Harness& h) { EXPECT_EQ(h.g().currentLevel, 11); }},
    {"LevelSelect3Level", kLevelSelect3, 3, tapLevel(1), kPlaying, Change::None, Change::None, Change::Removed, true,
     false, [](Harness& h) { EXPECT_EQ(h.g().currentLevel, 21); }},
    {"LevelSelect1BackButton", kLevelSelect1, 1, tap(&Game::backButton), kWorldSelect, Change::None, Change::Added,
     Change::None, false, true},
    {"LevelSelect2BackButton", kLevelSelect2, 2, tap(&Game::backButton), kWorldSelect, Change::None, Change::Added,
     Change::None, false, true},
    {"LevelSelect3BackButton", kLevelSelect3, 3, tap(&Game::backButton), kWorldSelect, Change::None, Change::Added,
     Change::None, false, true},
    {"LevelSelect1BackKey", kLevelSelect1, 1, key(), kWorldSelect, Change::None, Change::Added, Change::None, false,
     false},
    {"LevelSelect2BackKey", kLevelSelect2, 2, key(), kWorldSelect, Change::None, Change::Added, Change::None, false,
     false},
    {"LevelSelect3BackKey", kLevelSelect3, 3, key(), kWorldSelect, Change::None, Change::Added, Change::None, false,
     false},
    {"PlayingPauseButton", kPlaying, 1, tap(&Game::pauseButton), kPaused, Change::None, Change::None, Change::None,
     false, true},
    {"PlayingBackKey", kPlaying, 1, key(), kPaused, Change::None, Change::None, Change::None, false, false},
    {"PlayingSuspend", kPlaying, 1, suspend(), kPaused, Change::None, Change::None, Change::None, false, false},
    {"PausedResume", kPaused, 1, tap(&Game::resumeButton), kPlaying, Change::None, Change::None, Change::None, true,
     true},
    {"PausedPauseButton", kPaused, 1, tap(&Game::pauseButton), kPlaying, Change::None, Change::None, Change::None, true,
     true},
    {"PausedBackKey", kPaused, 1, key(), kPlaying, Change::None, Change::None, Change::None, true, false},
    {"PausedMenu", kPaused, 1, tap(&Game::menuButton), kWorldSelect, Change::None, Change::Added, Change::Added, false,
     true,
     [](Harness& h) {
       EXPECT_FALSE(h.physics.running()) << "the level stays frozen behind the menus";
       EXPECT_EQ(h.g().levelRunning, 1) << "only a level button reloads it";
     }},
    {"PausedControl", kPaused, 1, tap(&Game::controlButton), kPaused, Change::None, Change::None, Change::None, false,
     true,
     [](Harness& h) {
       // The store of this run has no layout, so start-up chose 0 and one tap must give 1. The
       // right button then moves from x 120 to 75.
       EXPECT_EQ(h.g().controlLayout, 1);
       EXPECT_EQ(h.store.values.at("z"), 1);
       EXPECT_EQ(h.obj(h.g().rightButton).x, 75) << "the controls move at once";
     }},
};

class Navigation : public ::testing::TestWithParam<Step> {};

// Walks to the starting screen, records the three button sets, gives one input in one tick and
// compares the result with the row. Since nothing else is sent in that tick, each difference comes
// from this input or from the frame's own work.
TEST_P(Navigation, MovesOneStepWithItsCallsAndSound) {
  const Step& s = GetParam();
  // Progress 30 opens all ten buttons in each of the three worlds, so the first button of world 3,
  // level 21, reacts to its tap.
  Harness h({{"a", 30}}, withMoreGames());
  walkTo(h, s.from, s.world);
  Game& g = h.g();
  ASSERT_EQ(g.gameState, s.from);
  // Checked before the input so that a running world after a resume is known to be the work of the
  // step and not left over from the walk.
  if (s.from == kPaused) {
    ASSERT_FALSE(h.physics.running());
  }

  // Has to come before the tick, as the input may overwrite the ids in Game.
  const ButtonSet title = titleSet(h), worlds = worldSet(h), levels = levelSet(h);
  // The walk taps buttons too, and their sounds would otherwise be counted with those of this
  // step.
  h.audio.clear();
  h.tick({s.input(h)});

  EXPECT_EQ(g.gameState, s.to);
  expectChange(h, title, titleSet(h), s.title, "title buttons");
  expectChange(h, worlds, worldSet(h), s.worlds, "world buttons");
  expectChange(h, levels, levelSet(h), s.levels, "level buttons");
  if (s.inGame) expectInGameScreen(h);
  // Goes by the target state alone, so it also covers PausedControl, which starts in the pause and
  // must stay in it.
  if (s.to == kPaused) {
    EXPECT_EQ(h.obj(g.pauseButton).image, "images/unpause1button.png");
    EXPECT_FALSE(h.physics.running());
  }
  // Only a resume is held to this pair of checks; entering from a level select is covered by
  // expectInGameScreen and the row's own extra.
  if (s.to == kPlaying && s.from == kPaused) {
    EXPECT_EQ(h.obj(g.pauseButton).image, "images/pause1button.png");
    EXPECT_TRUE(h.physics.running());
  }
  if (s.sound) {
    // Comparing the whole list demands the sound exactly once and no other sound beside it.
    EXPECT_EQ(h.played(), std::vector<std::string>{kButtonSound});
  } else {
    EXPECT_TRUE(h.played().empty());
  }
  if (s.extra) s.extra(h);
}

// The row's name becomes part of the test's name, so names must be unique and consist of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EveryStep, Navigation, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<Step>& i) { return std::string(i.param.name); });

// Both ways out of both screens, credits and world select, by button and by key, must put back the
// title's banner and backdrop images.
TEST(Navigation, BackToTheTitleRestoresItsImages) {
  struct Case {
    int from;
    bool key;
  };
  for (Case c : {Case{kCredits, false}, Case{kCredits, true}, Case{kWorldSelect, false}, Case{kWorldSelect, true}}) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << (c.key ? " by key" : " by button"));
    Harness h;
    walkTo(h, c.from);
    Game& g = h.g();
    // Plants the image of another screen first. Otherwise the banner might still carry the title's
    // image, and the check would pass even if nothing restored it.
    h.scene.setImage(g.titleBanner, "images/stagecomplete1.png");
    h.tick({c.key ? backKey() : tapOn(h, g.backButton)});
    EXPECT_EQ(h.obj(g.titleBanner).image, "images/title1.png");
    EXPECT_EQ(h.obj(g.menuBackdrop).image, "images/mountains1.png");
    EXPECT_TRUE(h.obj(g.menuBackdrop).visible);
  }
}

// Keys the menus leave to the platform: the title's back leaves the game, and
// the volume keys change the volume.
TEST(Navigation, KeysLeftToThePlatform) {
  struct Case {
    int state;
    const char* key;
    const char* phase;
    bool handled;
  };
  // The last column is the handler's return value. A key release is left unhandled even during
  // play, so a press followed by its release acts once and not twice.
  const Case cases[] = {
      {kTitle, "back", "down", false},
      {kStageComplete, "back", "down", false},
      {kPlaying, "back", "down", true},
      {kPaused, "back", "down", true},
      {kCredits, "back", "down", true},
      {kWorldSelect, "back", "down", true},
      {kLevelSelect2, "back", "down", true},
      {kPlaying, "back", "up", false},
      {kPlaying, "volumeUp", "down", false},
      {kPaused, "volumeDown", "down", false},
      {kLevelSelect1, "volumeUp", "down", false},
      {kPlaying, "left", "down", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.phase << " in state " << c.state);
    Harness h;
    h.start();
    Game& g = h.g();
    // Sets the state without walking to it, since only the handler's decision matters here; where
    // a handled key leads is checked by the rows of kSteps.
    g.gameState = c.state;
    const int before = g.gameState;
    // Called directly rather than through a tick, so that the return value itself can be seen.
    EXPECT_EQ(onKeyMenus(g, InputEvent::keyEvent(c.key, c.phase)), c.handled);
    if (!c.handled) {
      EXPECT_EQ(g.gameState, before);
    }
  }
}

// Follows the refusal from the table above through a whole tick: the title's back comes back
// unhandled, and the result is one quit with the state unchanged.
TEST(Navigation, UnhandledBackOnTheTitleQuits) {
  Harness h;
  toTitle(h);
  h.tick({backKey()});
  EXPECT_EQ(h.quits, 1);
  EXPECT_EQ(h.g().gameState, kTitle);
}

// A suspend pauses a level in play, as PlayingSuspend shows. In each other state listed here it
// must leave the state, the physics, the pause button's image and the audio as they were.
TEST(Navigation, SuspendOutsidePlayChangesNothing) {
  const int states[] = {kTitle,        kCredits,      kWorldSelect, kLevelSelect1,
                        kLevelSelect2, kLevelSelect3, kPaused,      kStageComplete};
  for (int state : states) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    Harness h({{"a", 30}});
    Game& g = h.g();
    if (state == kStageComplete) {
      walkTo(h, kPlaying);
      // The stage-complete screen is reached by play, not by a menu: the cave is put on the
      // player's own position, and the next tick finds them touching.
      Node& cave = h.obj(g.caveExit);
      cave.x = h.obj(g.player.obj).x;
      cave.y = h.obj(g.player.obj).y;
      h.tick();
      ASSERT_EQ(g.gameState, kStageComplete);
    } else {
      // The world has to match the screen walked to: 2 for kLevelSelect2, 3 for kLevelSelect3, and
      // 1 for the rest.
      walkTo(h, state, state == kLevelSelect2 ? 2 : state == kLevelSelect3 ? 3 : 1);
    }
    const bool running = h.physics.running();
    const std::string pauseImage = h.obj(g.pauseButton).image;
    h.audio.clear();
    // Sent straight to the handler with no tick around it, so a frame's own work cannot change the
    // values being compared.
    onSystemEvent(g, InputEvent::suspend());
    EXPECT_EQ(g.gameState, state);
    EXPECT_EQ(h.physics.running(), running);
    EXPECT_EQ(h.obj(g.pauseButton).image, pauseImage);
    EXPECT_TRUE(h.audio.lines().empty());
  }
}

// Start-up creates every widget visible, so in the first tick, before the title
// has hidden them, buttons of other screens can be tapped: they must not act.
TEST(Navigation, ButtonsOfOtherScreensDoNothing) {
  struct Case {
    const char* name;
    double x, y;  // a point where only this button lies
  };
  const Case cases[] = {{"backButton", 180, 280}, {"pauseButton", 450, 30},   {"resumeButton", 300, 150},
                        {"menuButton", 180, 180}, {"levelButton5", 360, 100}, {"worldButton1", 120, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h({{"a", 30}});
    // No tick may come between this and the tap, because the first tick lets the title hide these
    // buttons.
    h.start();
    Game& g = h.g();
    // Guards the table: if a button is moved or covered, the case stops here instead of passing
    // because the tap hit nothing.
    ASSERT_EQ(h.obj(h.scene.hitTest(c.x, c.y)).name, c.name);
    h.tick({InputEvent::tap(c.x, c.y)});
    EXPECT_EQ(g.gameState, kTitle);
    EXPECT_TRUE(h.played().empty());
    EXPECT_TRUE(h.physics.running());
    EXPECT_TRUE(h.scene.alive(g.playButton));
    EXPECT_TRUE(h.scene.alive(g.worldButtons[0]));
    EXPECT_TRUE(h.scene.alive(g.levelButtons[0]));
  }
}

// Outside the pause the control button must neither switch the layout, nor save, nor sound; it
// only puts the controls where the current layout wants them.
TEST(Navigation, ControlButtonOutsidePauseOnlyPlacesTheControls) {
  Harness h({{"z", 1}});
  h.start();
  Game& g = h.g();
  // Moved out of place on purpose, so that finding it at 75, its place in layout 1, proves that
  // the tap placed it.
  h.obj(g.rightButton).x = 0;
  // Start-up may already have written defaults, so the count is compared with this point and not
  // with zero.
  const int saves = h.store.saves;
  h.tick({tapOn(h, g.controlButton)});
  EXPECT_EQ(g.controlLayout, 1);
  EXPECT_EQ(h.store.saves, saves);
  EXPECT_TRUE(h.played().empty());
  EXPECT_EQ(h.obj(g.rightButton).x, 75);
  // Still mirrored: flipping it again at each placement would give 1.
  EXPECT_EQ(h.obj(g.leftButton).xScale, -1);
}

// Leaving a level by the menu and then going back to the title rebuilds all three sets, and
// samples from each are compared with their expected name, image, place and size.
TEST(Navigation, ReMadeButtonsKeepTheirNamesAndPlaces) {
  Harness h({{"a", 30}});
  walkTo(h, kPaused);
  Game& g = h.g();
  tapWidget(h, g.menuButton);  // world and level buttons made anew
  tapWidget(h, g.backButton);  // title buttons made anew
  struct Want {
    NodeId id;
    const char* name;
    const char* image;
    double x, y, w, hgt;
  };
  // Built after both taps, since it copies the ids out of Game; filled in earlier it would hold
  // those of destroyed buttons. The level samples cover both rows: button 4 in the upper one at y
  // 100, and button 10 at the end of the lower one at y 180.
  const Want wants[] = {
      {g.playButton, "playButton", "images/playButton.png", 380, 280, 100, 50},
      {g.moreGamesButton, "moreGamesButton", "images/moregamesButton.png", 90, 280, 120, 50},
      {g.creditButton, "creditButton", "images/creditButton.png", 240, 280, 120, 50},
      {g.worldButtons[1], "worldButton2", "images/world2button.png", 240, 180, 100, 75},
      {g.levelButtons[3], "levelButton4", "images/level4button.png", 290, 100, 50, 50},
      {g.levelButtons[9], "levelButton10", "images/level10button.png", 360, 180, 50, 50},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    const Node& n = h.obj(w.id);
    ASSERT_TRUE(h.scene.alive(w.id));
    EXPECT_EQ(n.name, w.name);
    EXPECT_EQ(n.image, w.image);
    EXPECT_EQ(n.x, w.x);
    EXPECT_EQ(n.y, w.y);
    EXPECT_EQ(n.width, w.w);
    EXPECT_EQ(n.height, w.hgt);
  }
  // And they work: the same level again, from the world select.
  tapWidget(h, g.playButton);
  tapWidget(h, g.worldButtons[0]);
  tapWidget(h, g.levelButtons[0]);
  EXPECT_EQ(g.gameState, kPlaying);
  EXPECT_EQ(g.currentLevel, 1);
}

// Only http and https addresses reach the opener. Anything else, the empty address included, is
// refused with a console message, but the tap still plays its sound.
TEST(MoreGames, OpensOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/games", true}, {"http://example.org", true},   {"", false},
      {"ftp://example.org", false},        {"javascript:alert(1)", false}, {"file:///etc/passwd", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Settings s;
    s.moreGamesUrl = c.url;
    Harness h({}, s);
    toTitle(h);
    tapWidget(h, h.g().moreGamesButton);
    EXPECT_EQ(h.openedUrls.size(), c.opened ? 1u : 0u);
    // The message must appear exactly when nothing was opened, so a successful opening has to stay
    // silent.
    EXPECT_EQ(h.console.contains("more games"), !c.opened) << "a refused address is reported";
    EXPECT_EQ(h.played(), std::vector<std::string>{kButtonSound});
  }
}

}  // namespace
}  // namespace hs::test

namespace hs::test {
namespace {

// The menus never hide a level: reached from it, the world select shows the
// frozen level above its backdrop, unless a resume lifted the backdrop again.
TEST(Navigation, MenusOverAFrozenLevel) {
  for (bool resumed : {false, true}) {
    SCOPED_TRACE(resumed ? "resumed once" : "never resumed");
    Harness h;
    walkTo(h, kPaused);
    Game& g = h.g();
    if (resumed) {
      // Resuming lifts the backdrop above the level; the second pause is needed because the menu
      // button acts only from there.
      tapWidget(h, g.resumeButton);
      tapWidget(h, g.pauseButton);
    }
    tapWidget(h, g.menuButton);
    ASSERT_EQ(g.gameState, kWorldSelect);
    std::vector<std::string> order;
    h.scene.forEach([&](const Node& n, int) { order.push_back(n.name); });
    // The position in draw order, where later means drawn above. A name that is not found gives
    // the list's size, one past the last position.
    auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_TRUE(h.obj(g.menuBackdrop).visible);
    EXPECT_TRUE(h.obj(g.player.obj).visible);
    // Covers both cases with one comparison: without a resume the player is drawn above the
    // backdrop, after one the backdrop is above the player.
    EXPECT_EQ(at("menuBackdrop") > at("player"), resumed);
    EXPECT_LT(at("menuBackdrop"), at("worldButton1")) << "the new buttons are above all";
  }
}

}  // namespace
}  // namespace hs::test

namespace hs::test {
namespace {

// An add always follows a remove in the menus; should a way into a level ever
// skip the remove, the add must still leave one set of buttons, not two.
TEST(Navigation, AddingTwiceLeavesOneSetOfButtons) {
  Harness h;
  toTitle(h);
  Game& g = h.g();
  // On the title all three sets already exist, so each add below meets a full set, and the number
  // of live nodes must not grow.
  const std::size_t live = h.scene.liveCount();
  addTitleScreen(g);
  addWorldScreen(g);
  addLevelScreen(g);
  EXPECT_EQ(h.scene.liveCount(), live);
  int levelButtons = 0;
  // rfind with position 0 tests for a prefix, and the true or false result is added as 1 or 0.
  h.scene.forEach([&](const Node& n, int) { levelButtons += n.name.rfind("levelButton", 0) == 0; });
  EXPECT_EQ(levelButtons, 10);
}

}  // namespace
}  // namespace hs::test
