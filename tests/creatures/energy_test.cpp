/*
 * Checks the energy bar: its steady loss, what meat adds, starving, and a level with the bar
 * switched off. health holds the steps left and timer the frames until the next loss, and tests
 * set both directly to skip the wait. Eating goes through onCollision, the loss through ordinary
 * ticks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/hits.h"
#include "support/case_names.h"
#include "support/creature_fixtures.h"

namespace hs::test {
namespace {

// Two digits with a leading zero: 14 gives energybar14.png and 6 gives energybar06.png.
std::string bar(int steps) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "images/energybar%02d.png", steps);
  return buf;
}

TEST(EnergyBar, FirstStepComesOnThe51stFrameCountingTheLoadFrame) {
  CreatureLevel L;
  L.enter();
  // The timer runs from 50 to 0 over these frames, and the step is taken on the frame that finds
  // it at 0. One step therefore takes 51 frames.
  L.h.ticks(50);
  const EnergyBar& b = L.g().energyBar;
  EXPECT_EQ(b.health, 15);
  EXPECT_EQ(b.timer, 0);
  EXPECT_TRUE(L.obj(b.obj).visible);
  L.h.tick();
  EXPECT_EQ(b.health, 14);
  EXPECT_EQ(b.timer, 50);
  EXPECT_EQ(L.obj(b.obj).image, bar(14));
  L.h.ticks(50);
  EXPECT_EQ(b.health, 14);
  L.h.tick();
  EXPECT_EQ(b.health, 13);
  EXPECT_EQ(L.obj(b.obj).image, bar(13));
}

// Eating at a bar value, then the image after each of the following steps.
struct EatCase {
  int before, pieces;
  int after;
  std::vector<int> shownAfterSteps;  // 15 stands for the full image
};

std::ostream& operator<<(std::ostream& o, const EatCase& c) { return o << c.pieces << " at " << c.before; }

class Eating : public ::testing::TestWithParam<EatCase> {};

TEST_P(Eating, RaisesTheBarWithoutALimit) {
  const EatCase& c = GetParam();
  CreatureLevel L;
  // Laid far off so that the load frame cannot eat them; they are moved onto the caveman later.
  for (int k = 0; k < c.pieces; ++k) L.meat(1000 + 100 * k, 100);
  L.load();
  EnergyBar& b = L.g().energyBar;
  b.health = c.before;
  b.timer = 50;
  for (int k = 1; k <= c.pieces; ++k) {
    L.itemObj(k).x = L.man().x + k;
    L.itemObj(k).y = L.man().y;
  }
  // One call must eat all the pieces lying on him, each adding 3: 15 with three pieces becomes 24.
  onCollision(L.g(), Contact{});
  EXPECT_EQ(b.health, c.after);
  EXPECT_EQ(L.obj(b.obj).image, bar(std::min(c.after, 15)));
  EXPECT_EQ(L.played("sounds/food1.wav"), c.pieces);
  for (int k = 1; k <= c.pieces; ++k) EXPECT_FALSE(L.itemObj(k).visible);
  // Above 15 the full picture stays while the value falls: from 24, nine steps lead to 15 and the
  // tenth shows 14.
  for (std::size_t s = 0; s < c.shownAfterSteps.size(); ++s) {
    L.h.ticks(51);
    EXPECT_EQ(L.obj(b.obj).image, bar(c.shownAfterSteps[s])) << "step " << s + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(EnergyBar, Eating,
                         ::testing::Values(EatCase{13, 1, 16, {15, 14}},
                                           EatCase{15, 3, 24, {15, 15, 15, 15, 15, 15, 15, 15, 15, 14}},
                                           EatCase{1, 2, 7, {6, 5}}),
                         PrintedName());

TEST(EnergyBar, StarvingKillsTheCavemanAndHidesTheBarInTheSameFrame) {
  CreatureLevel L;
  L.load();
  EnergyBar& b = L.g().energyBar;
  // One step left and no frames to wait, so the very next tick empties the bar.
  b.health = 1;
  b.timer = 0;
  const std::string before = L.obj(b.obj).image;
  L.h.tick();
  EXPECT_EQ(b.health, 0);
  EXPECT_FALSE(L.obj(b.obj).visible);
  EXPECT_EQ(L.obj(b.obj).image, before) << "no picture for an empty bar";
  EXPECT_EQ(L.g().player.health, -10) << "the death is carried out in the same frame";
  EXPECT_EQ(L.man().image, "images/manD1.png");
  EXPECT_EQ(L.played("sounds/playerdie1.wav"), 1);
}

TEST(EnergyBar, SwitchedOffItStaysHiddenAndStillCountsMeatUntilTheNextStart) {
  CreatureLevel L;
  L.d.energyBarOn = 0;
  L.meat(1000, 100);
  L.load();
  EnergyBar& b = L.g().energyBar;
  // Long enough for three steps if the bar were running.
  L.h.ticks(200);
  EXPECT_EQ(b.health, 15);
  EXPECT_FALSE(L.obj(b.obj).visible);
  EXPECT_EQ(L.g().player.health, 1);

  L.itemObj(1).x = L.man().x;
  L.itemObj(1).y = L.man().y;
  onCollision(L.g(), Contact{});
  EXPECT_EQ(b.health, 18);
  L.h.tick();
  EXPECT_FALSE(L.obj(b.obj).visible);

  // The next level start, with the bar on, begins full.
  L.d.energyBarOn = 1;
  L.h.setLevel(1, L.d);
  // Makes the next tick start the level anew. That load frame already counts, hence a timer of 49,
  // and the 18 from before is dropped.
  L.g().levelRunning = 0;
  L.h.tick();
  EXPECT_EQ(b.health, 15);
  EXPECT_EQ(b.timer, 49);
  EXPECT_EQ(L.obj(b.obj).image, bar(15));
  EXPECT_TRUE(L.obj(b.obj).visible);
}

}  // namespace
}  // namespace hs::test
