// The menus by keys and gamepad alone: the focus each screen opens on, where the
// arrows take it, and the taps that Enter, Space and A make through the buttons'
// own handlers.

#include "menus/focus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/state_json.h"
#include "support/case_names.h"
#include "support/menus_fixtures.h"

namespace hs::test {
namespace {

InputEvent down(const char* k) { return InputEvent::keyEvent(k, "down"); }
InputEvent up(const char* k) { return InputEvent::keyEvent(k, "up"); }

/// A key pressed and let go within one tick.
void press(Harness& h, const char* k) { h.tick({down(k), up(k)}); }

const MenuFocus& focus(Harness& h) { return h.runner.focus(); }
// Gives "(none)" when no button has the focus, which is what the playing case below expects.
std::string focusName(Harness& h) {
  NodeId id = focus(h).button;
  return id.valid() ? h.obj(id).name : "(none)";
}

struct OpenCase {
  const char* name;
  int state;
  int world;
  // Put in the store under "a" before the walk, so it decides which level buttons are open.
  double maxlevel;
  const char* focused;
};

std::ostream& operator<<(std::ostream& os, const OpenCase& c) { return os << c.name; }

class ScreenOpens : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ScreenOpens, OnTheButtonAPlayerMostLikelyWants) {
  const OpenCase& c = GetParam();
  Harness h({{"a", c.maxlevel}});
  walkTo(h, c.state, c.world);
  // A tick without input, so the focus is read as the screen set it and not as a key left it.
  h.tick();
  EXPECT_EQ(focusName(h), c.focused);
  EXPECT_FALSE(focus(h).shown) << "nothing is drawn before a key is used";
}

// Level 13 is button 3 of world 2, since ten levels belong to world 1. With only level 4 open,
// world 2 has no open level and the focus falls back to button 1. A stored 31 lies past the last
// level and stops at button 10.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenOpens,
                         ::testing::Values(OpenCase{"title", kTitle, 1, 1, "playButton"},
                                           OpenCase{"worldSelect", kWorldSelect, 1, 1, "worldButton1"},
                                           OpenCase{"credits", kCredits, 1, 1, "backButton"},
                                           // the highest open level of the world, the next one after a level
                                           OpenCase{"levelSelect1_open4", kLevelSelect1, 1, 4, "levelButton4"},
                                           OpenCase{"levelSelect2_open13", kLevelSelect2, 2, 13, "levelButton3"},
                                           OpenCase{"levelSelect2_open4", kLevelSelect2, 2, 4, "levelButton1"},
                                           OpenCase{"levelSelect1_allOpen", kLevelSelect1, 1, 31, "levelButton10"},
                                           OpenCase{"paused", kPaused, 1, 1, "resumeButton"},
                                           OpenCase{"playing", kPlaying, 1, 1, "(none)"}),
                         PrintedName());

struct WalkCase {
  const char* name;
  int state;
  std::vector<const char*> keys;  // the first only shows the focus
  const char* focused;
};

std::ostream& operator<<(std::ostream& os, const WalkCase& c) { return os << c.name; }

class ArrowsWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ArrowsWalk, ToTheNearestButtonThatWay) {
  const WalkCase& c = GetParam();
  Harness h;
  walkTo(h, c.state);
  h.tick();
  // State and sound count are taken after the screen has settled, so anything the walk there
  // caused isn't blamed on the arrows.
  const int state = h.g().gameState;
  const auto sounds = h.played().size();
  for (const char* k : c.keys) press(h, k);
  EXPECT_EQ(focusName(h), c.focused);
  EXPECT_TRUE(focus(h).shown);
  EXPECT_EQ(h.g().gameState, state) << "moving the focus taps nothing";
  EXPECT_EQ(h.played().size(), sounds) << "and plays nothing";
}

// Each list spends its first key on showing the focus. On the title, three lefts therefore make
// two moves, play to credits to more games, and a fourth stays there because the focus doesn't
// wrap. The level buttons stand five to a row, so right, right, down goes from 1 to 2 to 7. From
// the back button, up picks the nearest button above, which is 7 and not the one the focus came
// from.
INSTANTIATE_TEST_SUITE_P(
    Screens, ArrowsWalk,
    ::testing::Values(WalkCase{"titleFirstPressOnlyShows", kTitle, {"left"}, "playButton"},
                      WalkCase{"titleLeftTwice", kTitle, {"left", "left", "left"}, "moreGamesButton"},
                      WalkCase{"titleStopsAtTheEdge", kTitle, {"left", "left", "left", "left"}, "moreGamesButton"},
                      WalkCase{"titleNothingAbove", kTitle, {"up", "up"}, "playButton"},
                      WalkCase{"titleBack", kTitle, {"left", "left", "right"}, "playButton"},
                      WalkCase{"worldRight", kWorldSelect, {"right", "right", "right"}, "worldButton3"},
                      WalkCase{"worldDownToBack", kWorldSelect, {"down", "down"}, "backButton"},
                      WalkCase{"worldBackUpTakesTheFirstOfATie", kWorldSelect, {"down", "down", "up"}, "worldButton1"},
                      WalkCase{"levelsRowBelow", kLevelSelect1, {"right", "right", "down"}, "levelButton7"},
                      WalkCase{"levelsPadDownToBack", kLevelSelect1, {"padDown", "padDown", "padDown"}, "backButton"},
                      WalkCase{
                          "levelsBackUpToTheNearest", kLevelSelect1, {"down", "down", "down", "up"}, "levelButton7"},
                      WalkCase{"levelsPadUp", kLevelSelect1, {"padDown", "padDown", "padUp"}, "levelButton1"},
                      WalkCase{"pausedLeftToMenu", kPaused, {"left", "left"}, "menuButton"},
                      WalkCase{"pausedUpToControls", kPaused, {"up", "up"}, "controlButton"},
                      WalkCase{"pausedUpToThePauseButton", kPaused, {"up", "up", "up"}, "pauseButton"}),
    PrintedName());

class SelectKey : public ::testing::TestWithParam<const char*> {};

// What a finger does to the title's play button, a select key must do too.
TEST_P(SelectKey, TapsTheFocusedButtonAsAFingerWould) {
  // The finger's run is the reference: both harnesses start alike, so any difference in state or
  // sounds comes from the key.
  Harness byFinger;
  walkTo(byFinger, kTitle);
  tapWidget(byFinger, byFinger.g().playButton);

  Harness byKey;
  walkTo(byKey, kTitle);
  // One press is enough. Unlike an arrow, a select key acts at once even though the focus hasn't
  // been shown yet.
  press(byKey, GetParam());
  EXPECT_EQ(byKey.g().gameState, kWorldSelect);
  EXPECT_EQ(byKey.played(), byFinger.played()) << "the same handler, the same button sound";
  EXPECT_FALSE(byKey.scene.alive(byKey.g().playButton)) << "the title buttons went, as after a tap";
}

INSTANTIATE_TEST_SUITE_P(Keys, SelectKey, ::testing::Values("enter", "space", "buttonZ"), PrintedName());

TEST(Focus, KeysAloneGoFromTheTitleIntoALevelAndBack) {
  Harness h;
  walkTo(h, kTitle);
  press(h, "enter");    // play
  press(h, "space");    // world 1
  press(h, "buttonZ");  // level 1
  EXPECT_EQ(h.g().gameState, kPlaying);
  h.ticks(30);
  // Only the press is sent here, which shows that Start acts when it goes down and doesn't wait
  // for the release.
  h.tick({down("start")});  // the pad's Start pauses
  EXPECT_EQ(h.g().gameState, kPaused);
  h.tick({up("start")});
  press(h, "left");  // from resume to the menu button: the keys' focus shows already
  press(h, "enter");
  EXPECT_EQ(h.g().gameState, kWorldSelect);
  h.tick({backKey()});
  EXPECT_EQ(h.g().gameState, kTitle);
  EXPECT_EQ(h.g().currentLevel, 1);
  EXPECT_EQ(h.g().levelRunning, 1);
}

TEST(Focus, ALockedLevelButtonTakesTheFocusButNotTheTap) {
  Harness h({{"a", 1}});
  walkTo(h, kLevelSelect1);
  h.tick();
  const auto sounds = h.played().size();
  press(h, "right");
  // The first right only shows the focus on button 1, the second moves it to button 2, which is
  // locked with a stored level of 1.
  press(h, "right");
  ASSERT_EQ(focusName(h), "levelButton2");
  press(h, "enter");
  EXPECT_EQ(h.g().gameState, kLevelSelect1);
  EXPECT_EQ(h.played().size(), sounds) << "no sound, as for a tap";
}

TEST(Focus, ATapNeedsThePressAndTheReleaseOnOneButtonOfOneScreen) {
  {
    SCOPED_TRACE("a release alone");
    Harness h;
    walkTo(h, kTitle);
    h.tick({up("enter")});
    EXPECT_EQ(h.g().gameState, kTitle);
  }
  {
    SCOPED_TRACE("the focus moved while held");
    Harness h;
    walkTo(h, kTitle);
    // All three events fall in one tick and are handled in order. The enter press already shows
    // the focus, so a single left moves it to the credits button, and the release there taps
    // neither button.
    h.tick({down("enter"), down("left"), up("enter")});
    EXPECT_EQ(h.g().gameState, kTitle);
    EXPECT_EQ(focusName(h), "creditButton");
  }
  {
    SCOPED_TRACE("a jump held into the pause menu");
    Harness h;
    walkTo(h, kPlaying);
    h.ticks(20);
    // This press belongs to play, where it is a jump. The pause menu then opens with the focus on
    // resume, so the release lands on a button that never saw the press.
    h.tick({down("buttonZ")});
    h.tick({backKey()});
    h.tick({up("buttonZ")});
    EXPECT_EQ(h.g().gameState, kPaused) << "letting go of the jump must not press resume";
  }
}

TEST(Focus, ATouchHidesTheRingAndTheNextArrowOnlyShowsItAgain) {
  Harness h;
  walkTo(h, kTitle);
  press(h, "left");
  press(h, "left");
  ASSERT_TRUE(focus(h).shown);
  ASSERT_NE(shownFocus(h.g(), focus(h)), NodeId{});
  // Any touch hides the ring, but only the shown flag changes: shownFocus then gives an empty id
  // while the focus keeps its button.
  h.tick({InputEvent::touch("began", 10, 10), InputEvent::touch("ended", 10, 10)});
  EXPECT_FALSE(focus(h).shown);
  EXPECT_EQ(shownFocus(h.g(), focus(h)), NodeId{});
  press(h, "left");
  EXPECT_EQ(focusName(h), "creditButton") << "the focus stayed where it was";
  EXPECT_TRUE(focus(h).shown);
}

TEST(Focus, NoRingWhereNoButtonServes) {
  Harness h;
  walkTo(h, kPaused);
  h.tick();
  press(h, "left");
  ASSERT_NE(shownFocus(h.g(), focus(h)), NodeId{});
  press(h, "start");
  EXPECT_EQ(h.g().gameState, kPlaying);
  EXPECT_EQ(shownFocus(h.g(), focus(h)), NodeId{}) << "none in play";
  // The state is set directly instead of playing a level to its end. The earlier focus had been
  // shown, so this also checks that a ring left from the pause menu doesn't come back.
  h.g().gameState = kStageComplete;
  h.g().stageCompleteTimer = 100;
  h.tick();
  EXPECT_EQ(shownFocus(h.g(), focus(h)), NodeId{}) << "none under the stage-complete banner";
  press(h, "enter");
  EXPECT_EQ(h.g().gameState, kStageComplete);
}

TEST(Focus, StartPausesAndResumesPlayAndNothingElse) {
  Harness h;
  walkTo(h, kPlaying);
  h.ticks(5);
  const auto sounds = h.played();
  press(h, "start");
  EXPECT_EQ(h.g().gameState, kPaused);
  EXPECT_FALSE(h.physics.running());
  press(h, "start");
  EXPECT_EQ(h.g().gameState, kPlaying);
  EXPECT_TRUE(h.physics.running());
  // Only the button sound is counted, because play may make sounds of its own between the two
  // lists.
  EXPECT_EQ(countOf(h.played(), kButtonSound), countOf(sounds, kButtonSound)) << "no sound, as the back key";

  Harness t;
  walkTo(t, kTitle);
  press(t, "start");
  EXPECT_EQ(t.g().gameState, kTitle);
}

// Every button a finger could tap on a screen, the arrows must reach from where
// the focus opens, and they must reach nothing else.
struct ReachCase {
  const char* name;
  int state;
  int world;
  bool otherLayout;  // the pause menu after its control button moved the controls
};

std::ostream& operator<<(std::ostream& os, const ReachCase& c) { return os << c.name; }

class EveryTappableButton : public ::testing::TestWithParam<ReachCase> {};

// A node shows only if it and all its ancestors are visible, so the walk goes up until a parent id
// is no longer alive. An id that is dead from the start counts as shown, so callers should pass
// living nodes.
bool shownOnScreen(const Scene& s, NodeId id) {
  for (; s.alive(id); id = s[id].parent)
    if (!s[id].visible) return false;
  return true;
}

TEST_P(EveryTappableButton, IsReachedByTheArrowsAndNothingElseIs) {
  const ReachCase& c = GetParam();
  // With 31 stored every level is open, so no lock keeps a button out of the comparison.
  Harness h({{"a", 31}});
  walkTo(h, c.state, c.world);
  if (c.otherLayout) tapWidget(h, h.g().controlButton);
  h.tick();
  Game& g = h.g();
  ASSERT_EQ(g.gameState, c.state);

  std::set<std::string> tappable;
  // The reference set comes from the scene itself and not from a written list, so a button added
  // to a screen is demanded of the arrows without a change here.
  g.scene.forEach([&](const Node& n, int) {
    if (n.onTap && n.kind == NodeKind::Image && shownOnScreen(g.scene, n.self)) tappable.insert(n.name);
  });
  ASSERT_FALSE(tappable.empty());

  // Every way the arrows lead, from every button reached so far.
  MenuFocus opened;
  // The search works on its own MenuFocus and leaves the one in the harness alone.
  settleFocus(g, opened);
  ASSERT_TRUE(opened.button.valid());
  std::set<std::string> reached{g.obj(opened.button).name};
  std::vector<NodeId> todo{opened.button};
  while (!todo.empty()) {
    const NodeId from = todo.back();
    todo.pop_back();
    for (const char* k : {"left", "right", "up", "down"}) {
      // Each direction starts from a fresh copy placed on the button under test. It is marked
      // shown because the first arrow on a hidden focus would only show it and move nowhere.
      MenuFocus f = opened;
      f.button = from;
      f.shown = true;
      // The key counts as handled even where no button lies that way, so an edge of the screen
      // must give true as well.
      ASSERT_TRUE(onKeyFocus(g, f, down(k)));
      // insert reports true only for a name not seen before, so each button is queued once and the
      // search ends even though the arrows lead in circles. Buttons are told apart by name, so
      // names on one screen have to differ.
      if (reached.insert(g.obj(f.button).name).second) todo.push_back(f.button);
    }
  }
  // Comparing whole sets checks both ways: a tappable button the arrows miss and a reached one a
  // finger couldn't tap both fail.
  EXPECT_EQ(reached, tappable);
  EXPECT_EQ(g.gameState, c.state) << "the arrows tap nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EveryTappableButton,
    ::testing::Values(ReachCase{"title", kTitle, 1, false}, ReachCase{"worldSelect", kWorldSelect, 1, false},
                      ReachCase{"levelSelect1", kLevelSelect1, 1, false},
                      ReachCase{"levelSelect3", kLevelSelect3, 3, false}, ReachCase{"credits", kCredits, 1, false},
                      ReachCase{"paused", kPaused, 1, false}, ReachCase{"pausedOtherLayout", kPaused, 1, true}),
    PrintedName());

// The focus lives beside the game: whatever the arrows do, a dump is the same.
TEST(Focus, MovingItChangesNothingADumpShows) {
  Harness still, moved;
  walkTo(still, kLevelSelect1);
  walkTo(moved, kLevelSelect1);
  // Six ticks match the six presses below, one tick each, so both games are equally old when their
  // dumps are compared.
  still.ticks(6);
  for (const char* k : {"right", "right", "down", "left", "padUp", "padDown"}) press(moved, k);
  // Without this the dumps could agree simply because the focus never moved.
  EXPECT_NE(focusName(moved), focusName(still));
  EXPECT_EQ(dumpGame(moved.g()), dumpGame(still.g()));
}

}  // namespace
}  // namespace hs::test
