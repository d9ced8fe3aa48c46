/*
 * Checks what touches and keys do to the run, jump and throw state and to the four on-screen
 * controls. The table-driven touch and key cases share one path: setUp brings a Harness to a known
 * start, read takes a snapshot, expected edits that snapshot for one Act, and after onTouch or
 * onKeyGameplay a second snapshot must equal it in full, so an unwanted change fails too. Other
 * tests feed several events or run whole ticks, where the order of events or the ramp of runspeed
 * matters.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/player.h"
#include "player/controls.h"
#include "support/case_names.h"
#include "support/player_fixtures.h"

namespace hs::test {
namespace {

// Everything a control may change.
struct ControlState {
  // run is -1 for left, 1 for right and 0 for stopped. A run press sets wasrun to the same sign,
  // and a release leaves it.
  int run, wasrun;
  double runspeed;
  int attackon;
  // 0.75 while the control is lit, 0.3 at rest.
  double left, right, jump, thrw;  // alphas
  double xScale;
  std::vector<std::string> sounds;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ControlState. It prints how many sounds there are, not their names.
void PrintTo(const ControlState& s, std::ostream* os) {
  *os << "run " << s.run << " wasrun " << s.wasrun << " runspeed " << s.runspeed << " attackon " << s.attackon
      << " alphas L" << s.left << " R" << s.right << " J" << s.jump << " T" << s.thrw << " xScale " << s.xScale
      << " sounds " << s.sounds.size();
}

// The values fill ControlState by position. The four alphas are all doubles, so swapping two here
// would still compile and only show as wrong results.
ControlState read(Harness& h) {
  Game& g = h.g();
  const Player& p = g.player;
  return {p.run,
          p.wasrun,
          p.runspeed,
          p.attackon,
          g.obj(g.leftButton).alpha,
          g.obj(g.rightButton).alpha,
          g.obj(g.jumpButton).alpha,
          g.obj(g.throwButton).alpha,
          g.obj(p.obj).xScale,
          h.played()};
}

// Standing on the floor, facing right, nothing pressed: or every control held.
void setUp(Harness& h, bool pressed, int layout = 0) {
  playLevel(h, flatLevel());
  settle(h);
  Game& g = h.g();
  g.controlLayout = layout;
  Player& p = g.player;
  // The held start is set by hand and no single press gives it: run points right while all four
  // controls are lit. It lets a release show on either side, as run goes from 1 to 0 and the alpha
  // from 0.75 to 0.3.
  p.run = pressed ? 1 : 0;
  p.runspeed = pressed ? 10 : 0;
  p.attackon = pressed ? 3 : 0;
  for (NodeId c : {g.leftButton, g.rightButton, g.jumpButton, g.throwButton}) g.obj(c).alpha = pressed ? 0.75 : 0.3;
  h.audio.clear();
}

enum class Act {
  Nothing,
  PressLeft,
  SlideLeft,
  PressRight,
  SlideRight,
  PressJump,
  PressThrow,
  ReleaseLeft,
  ReleaseRight,
  ReleaseJump,
  ReleaseThrow
};

// Compares positions in the enum, so the releases must stay together at the end of Act.
bool isRelease(Act a) { return a >= Act::ReleaseLeft; }

// What each control action leaves, from the matching start of setUp.
ControlState expected(ControlState s, Act a) {
  switch (a) {
    case Act::Nothing:
      break;
    case Act::PressLeft:
    case Act::SlideLeft:
      s.left = 0.75, s.right = 0.3, s.xScale = -1, s.wasrun = -1, s.run = -1;
      // From setUp's unpressed start runspeed is 0 already, so this line changes nothing there;
      // TurnByTouch shows the reset with a ramp under way.
      if (a == Act::SlideLeft) s.runspeed = 0;
      break;
    case Act::PressRight:
    case Act::SlideRight:
      s.left = 0.3, s.right = 0.75, s.wasrun = 1, s.run = 1;  // already facing right: no turn, no reset
      break;
    case Act::PressJump:
      s.jump = 0.75, s.sounds = {"sounds/jump1.wav"};
      break;
    case Act::PressThrow:
      s.attackon = 3, s.thrw = 0.75;
      break;
    case Act::ReleaseLeft:
      // The run stops although setUp had it going right: a release does not ask which way he runs.
      // runspeed keeps its 10, since no frame runs here.
      s.run = 0, s.left = 0.3;
      break;
    case Act::ReleaseRight:
      s.run = 0, s.right = 0.3;
      break;
    case Act::ReleaseJump:
      s.jump = 0.3;
      break;
    case Act::ReleaseThrow:
      s.attackon = 0, s.thrw = 0.3;
      break;
  }
  return s;
}

// The order serves as an index into began, moved and ended in EachPhaseActsByItsZone, so a new
// zone needs an entry in all three.
enum class Zone { None, Left, Right, Throw, Jump };

struct ZoneCase {
  int layout;
  double x;
  Zone zone;
};

std::ostream& operator<<(std::ostream& os, const ZoneCase& c) {
  return os << "layout " << c.layout << " x " << c.x << " zone " << static_cast<int>(c.zone);
}

// Each call builds a new Harness, so no event inherits the state left by another. No tick follows
// the event, so the comparison sees the handler's own changes and not those of a frame.
void touchAndCheck(int layout, const InputEvent& e, Act act, bool fromPressed = false) {
  Harness h;
  setUp(h, fromPressed, layout);
  const ControlState want = expected(read(h), act);
  onTouch(h.g(), e);
  EXPECT_EQ(read(h), want) << e.phase << " at " << e.x << ", " << e.y;
}

class TouchZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(TouchZones, EachPhaseActsByItsZone) {
  const ZoneCase& c = GetParam();
  const Act began[] = {Act::Nothing, Act::PressLeft, Act::PressRight, Act::PressThrow, Act::PressJump};
  // Sliding acts in the two run zones only: a finger that moves into Throw or Jump presses
  // nothing. For x 290.1 in layout 0, z is 3, giving PressThrow, Nothing and ReleaseThrow.
  const Act moved[] = {Act::Nothing, Act::SlideLeft, Act::SlideRight, Act::Nothing, Act::Nothing};
  const Act ended[] = {Act::Nothing, Act::ReleaseLeft, Act::ReleaseRight, Act::ReleaseThrow, Act::ReleaseJump};
  const int z = static_cast<int>(c.zone);

  touchAndCheck(c.layout, InputEvent::touch("began", c.x, 250), began[z]);
  // Only the start of a touch is kept to the lower part of the screen.
  touchAndCheck(c.layout, InputEvent::touch("began", c.x, 180), Act::Nothing);
  touchAndCheck(c.layout, InputEvent::touch("moved", c.x, 100), moved[z]);
  // Ended anywhere up the screen, from every control held.
  touchAndCheck(c.layout, InputEvent::touch("ended", c.x, 20), ended[z], true);
  touchAndCheck(c.layout, InputEvent::touch("cancelled", c.x, 250), Act::Nothing);
  touchAndCheck(c.layout, InputEvent::touch("cancelled", c.x, 250), Act::Nothing, true);
}

// Both edges of a zone are excluded: in layout 0, 74.9 is Left, 75.1 is Right and 75 itself does
// nothing, and 160 to 290 is a gap. The layouts overlap differently: x 60 is Right in layout 1 but
// lies in Left's range in layout 0.
INSTANTIATE_TEST_SUITE_P(Layouts, TouchZones,
                         ::testing::Values(
                             // layout 0: left < 75 < right < 160, 290 < throw < 390 < jump
                             ZoneCase{0, 0, Zone::Left}, ZoneCase{0, 74.9, Zone::Left}, ZoneCase{0, 75, Zone::None},
                             ZoneCase{0, 75.1, Zone::Right}, ZoneCase{0, 159.9, Zone::Right},
                             ZoneCase{0, 160, Zone::None}, ZoneCase{0, 225, Zone::None}, ZoneCase{0, 290, Zone::None},
                             ZoneCase{0, 290.1, Zone::Throw}, ZoneCase{0, 389.9, Zone::Throw},
                             ZoneCase{0, 390, Zone::None}, ZoneCase{0, 390.1, Zone::Jump}, ZoneCase{0, 480, Zone::Jump},
                             // layout 1: left < 30 < right < 125, 290 < throw < 435 < jump
                             ZoneCase{1, 29.9, Zone::Left}, ZoneCase{1, 30, Zone::None}, ZoneCase{1, 30.1, Zone::Right},
                             ZoneCase{1, 60, Zone::Right}, ZoneCase{1, 124.9, Zone::Right},
                             ZoneCase{1, 125, Zone::None}, ZoneCase{1, 140, Zone::None}, ZoneCase{1, 290, Zone::None},
                             ZoneCase{1, 290.1, Zone::Throw}, ZoneCase{1, 400, Zone::Throw},
                             ZoneCase{1, 434.9, Zone::Throw}, ZoneCase{1, 435, Zone::None},
                             ZoneCase{1, 435.1, Zone::Jump}),
                         PrintedName());

struct KeyCase {
  const char* key;
  const char* phase;
  Act act;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.key << " " << c.phase; }

class GameplayKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GameplayKeys, EachRowActsOnlyInItsPhase) {
  const KeyCase& c = GetParam();
  for (bool pressed : {false, true}) {
    // Presses are tried from nothing held and releases from everything held, where their effect
    // can be seen; a row that expects Nothing runs from both.
    if (c.act != Act::Nothing && isRelease(c.act) != pressed) continue;
    Harness h;
    setUp(h, pressed);
    const ControlState want = expected(read(h), c.act);
    onKeyGameplay(h.g(), InputEvent::keyEvent(c.key, c.phase));
    EXPECT_EQ(read(h), want) << (pressed ? "from everything held" : "from nothing held");
  }
}

// Letters come in pairs, one to press and another to release: a and q, d and c, l and v, k and p.
// Arrows and buttons do both with one key. Names are case-sensitive, so A does nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, GameplayKeys,
    ::testing::Values(
        KeyCase{"a", "down", Act::PressLeft}, KeyCase{"a", "up", Act::Nothing}, KeyCase{"q", "down", Act::Nothing},
        KeyCase{"q", "up", Act::ReleaseLeft}, KeyCase{"left", "down", Act::PressLeft},
        KeyCase{"left", "up", Act::ReleaseLeft}, KeyCase{"d", "down", Act::PressRight},
        KeyCase{"d", "up", Act::Nothing}, KeyCase{"c", "down", Act::Nothing}, KeyCase{"c", "up", Act::ReleaseRight},
        KeyCase{"right", "down", Act::PressRight}, KeyCase{"right", "up", Act::ReleaseRight},
        KeyCase{"l", "down", Act::PressJump}, KeyCase{"l", "up", Act::Nothing}, KeyCase{"v", "down", Act::Nothing},
        KeyCase{"v", "up", Act::ReleaseJump}, KeyCase{"buttonY", "down", Act::PressJump},
        KeyCase{"buttonY", "up", Act::ReleaseJump}, KeyCase{"buttonZ", "down", Act::PressJump},
        KeyCase{"buttonZ", "up", Act::ReleaseJump}, KeyCase{"space", "down", Act::PressJump},
        KeyCase{"space", "up", Act::ReleaseJump}, KeyCase{"up", "down", Act::PressJump},
        KeyCase{"up", "up", Act::ReleaseJump}, KeyCase{"down", "down", Act::Nothing},
        KeyCase{"enter", "down", Act::Nothing}, KeyCase{"start", "down", Act::Nothing},
        KeyCase{"padUp", "down", Act::Nothing}, KeyCase{"k", "down", Act::PressThrow}, KeyCase{"k", "up", Act::Nothing},
        KeyCase{"p", "down", Act::Nothing}, KeyCase{"p", "up", Act::ReleaseThrow},
        KeyCase{"buttonX", "down", Act::PressThrow}, KeyCase{"buttonX", "up", Act::ReleaseThrow},
        KeyCase{"A", "down", Act::Nothing}, KeyCase{"x", "down", Act::Nothing}, KeyCase{"back", "down", Act::Nothing},
        KeyCase{"volumeUp", "down", Act::Nothing}, KeyCase{"left", "repeat", Act::Nothing}),
    PrintedName());

struct Sequence {
  const char* name;
  std::vector<InputEvent> events;
  int run;
  double xScale, left, right;
};

class KeySequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(KeySequences, MixLettersArrowsAndFacing) {
  const Sequence& c = GetParam();
  Harness h;
  setUp(h, false);
  for (const InputEvent& e : c.events) onKeyGameplay(h.g(), e);
  const ControlState s = read(h);
  EXPECT_EQ(s.run, c.run);
  EXPECT_EQ(s.xScale, c.xScale);
  EXPECT_EQ(s.left, c.left);
  EXPECT_EQ(s.right, c.right);
}

// A release stops the run whichever side it belongs to, but dims only its own control: d down,
// then left up, gives run 0 with right still at 0.75. A second press the same way does not mirror
// the picture again, so a followed by left stays at -1.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySequences,
    ::testing::Values(Sequence{"letterDownArrowUp", {keyDown("a"), keyUp("left")}, 0, -1, 0.3, 0.3},
                      Sequence{"letterDownLetterUpKeepsRunning", {keyDown("a"), keyUp("a")}, -1, -1, 0.75, 0.3},
                      Sequence{"arrowDownLetterUp", {keyDown("right"), keyUp("c")}, 0, 1, 0.3, 0.3},
                      Sequence{"eitherReleaseStops", {keyDown("d"), keyUp("left")}, 0, 1, 0.3, 0.75},
                      Sequence{"mirroredOnceForTwoPresses", {keyDown("a"), keyDown("left")}, -1, -1, 0.75, 0.3},
                      Sequence{"turnAndBack", {keyDown("a"), keyDown("d"), keyDown("right")}, 1, 1, 0.3, 0.75},
                      Sequence{"turnTwice", {keyDown("left"), keyDown("right"), keyDown("left")}, -1, -1, 0.75, 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

struct TurnCase {
  const char* name;
  const char* phase;  // how the right zone is reached while running left
  bool resets;
};

class TurnByTouch : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnByTouch, SlidingResetsTheRampANewFingerKeepsIt) {
  const TurnCase& c = GetParam();
  Harness h;
  setUp(h, false);
  Player& p = h.g().player;
  h.tick({InputEvent::touch("began", 40, 280)});
  h.ticks(9);
  // Ten frames of -1.75: the tick with the touch and nine more.
  ASSERT_EQ(p.runspeed, -17.5);

  h.frame({InputEvent::touch(c.phase, 120, 280, 1)});
  EXPECT_EQ(p.run, 1);
  EXPECT_EQ(p.wasrun, 1);
  EXPECT_EQ(man(h).xScale, 1);  // the picture turns at once either way
  // Sliding sets runspeed to 0 before the frame adds its step, giving 1.75. A new finger keeps
  // -17.5, and the same step gives -15.75.
  EXPECT_EQ(p.runspeed, c.resets ? 1.75 : -15.75);
}

INSTANTIATE_TEST_SUITE_P(Touches, TurnByTouch,
                         ::testing::Values(TurnCase{"sliding", "moved", true}, TurnCase{"newFinger", "began", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Controls, ReleasesInTheOtherZoneStopTheRun) {
  Harness h;
  setUp(h, false);
  Game& g = h.g();
  // One finger holds right; another lifts in the left zone.
  onTouch(g, InputEvent::touch("began", 120, 280, 0));
  onTouch(g, InputEvent::touch("ended", 40, 280, 1));
  EXPECT_EQ(g.player.run, 0);
  EXPECT_EQ(g.obj(g.rightButton).alpha, 0.75);
  // He runs again once the held finger moves in its zone.
  onTouch(g, InputEvent::touch("moved", 121, 280, 0));
  EXPECT_EQ(g.player.run, 1);
}

TEST(Controls, AJumpPressTurnsTheControlEvenWithoutAJump) {
  Harness h;
  setUp(h, false);
  Game& g = h.g();
  // The release in the same tick does not cut the jump, but it puts the control back to 0.3, so
  // the 0.75 checked below comes from the second press.
  h.tick({keyDown("l"), keyUp("v")});
  h.ticks(5);
  // Up is negative. He must be rising faster than 2, since below that speed another jump would be
  // granted.
  ASSERT_LT(manVelocity(h).y, -2);
  h.audio.clear();
  onKeyGameplay(g, keyDown("buttonZ"));
  EXPECT_EQ(g.obj(g.jumpButton).alpha, 0.75);
  EXPECT_TRUE(h.played().empty());
}

TEST(Controls, AThrowPressedAndReleasedBetweenFramesShowsNothing) {
  Harness h;
  setUp(h, false);
  // Both events are handled before the frame picks a picture: attackon goes to 3 and back to 0,
  // and the standing picture stays.
  h.tick({keyDown("k"), keyUp("p")});
  EXPECT_EQ(h.g().player.attackon, 0);
  EXPECT_EQ(man(h).image, "images/manR1.png");
}

class OutsidePlay : public ::testing::TestWithParam<int> {};

TEST_P(OutsidePlay, NoTouchOrKeyChangesAnything) {
  for (bool pressed : {false, true}) {
    Harness h;
    setUp(h, pressed);
    Game& g = h.g();
    g.gameState = GetParam();
    const ControlState before = read(h);
    const char* keys[] = {"a", "q", "d",       "c",       "left",    "right", "l", "v",
                          "k", "p", "buttonX", "buttonY", "buttonZ", "space", "up"};
    for (const char* k : keys)
      for (const char* phase : {"down", "up"}) onKeyGameplay(g, InputEvent::keyEvent(k, phase));
    // One x for each zone of layout 0, at y 280, low enough on the screen for a touch to begin.
    for (double x : {40.0, 120.0, 340.0, 440.0})
      for (const char* phase : {"began", "moved", "ended"}) onTouch(g, InputEvent::touch(phase, x, 280));
    EXPECT_EQ(read(h), before) << (pressed ? "everything held" : "nothing held");
  }
}

INSTANTIATE_TEST_SUITE_P(States, OutsidePlay,
                         ::testing::Values(kStageComplete, kCredits, kLevelSelect3, kLevelSelect2, kLevelSelect1,
                                           kWorldSelect, kTitle, kPaused, 7),
                         PrintedName());

}  // namespace
}  // namespace hs::test
