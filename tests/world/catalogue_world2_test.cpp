// World 2 (levels 11 to 20) against its catalogue rows: settings, counts, enemy
// kinds and their notable settings, the exit and the ground's extent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "world/level_file.h"

namespace hs::test {
namespace {

// Filled by position in rows(). There is no column for the ground texture or diamond bodies,
// because the ten levels share the same values and the test states them itself.
struct Row {
  int level;
  int musicTrack, energyBarOn, verticalScroll;
  const char* backdrop;
  const char* top;
  int blocks, water, platforms, items, enemies;
  // Compared as a whole map, so a kind that is placed but not listed here fails just as a wrong
  // count does.
  std::map<int, int> kinds;    // look -> how many placed
  double exitRight, exitDown;  // in screens, rounded to halves
  double extentWide, extentHigh;
  // True for levels 11, 12, 17 and 20. The other levels check sizes in their own function.
  bool standardSizes;  // every enemy is 70 by 51
  // Checks peculiar to one level, run after the general ones. Left empty, it also means that each
  // enemy of the level has health 1; once a function is given, that check is dropped and health is
  // the function's business.
  std::function<void(const LevelDescription&)> notable;
};

// The pointers lead into the description passed in, so it must outlive the result and its slots
// must not be changed meanwhile. Slot order is kept.
std::vector<const EnemySlot*> placed(const LevelDescription& d) {
  std::vector<const EnemySlot*> out;
  for (const EnemySlot& e : d.enemySlots)
    if (e.placement) out.push_back(&e);
  return out;
}

std::vector<const EnemySlot*> ofLook(const LevelDescription& d, int look) {
  std::vector<const EnemySlot*> out;
  for (const EnemySlot* e : placed(d))
    if (e->look == look) out.push_back(e);
  return out;
}

// Exact comparison, for enemies known to be placed; the helpers above return no others.
bool sized(const EnemySlot* e, double w, double h) { return e->placement->w == w && e->placement->h == h; }

// The cast turns the signed count of the algorithm into an int, to compare with plain int
// literals.
int countIf(const std::vector<const EnemySlot*>& es, const std::function<bool(const EnemySlot*)>& f) {
  return static_cast<int>(std::count_if(es.begin(), es.end(), f));
}

// Rounds to the nearest half screen: 7400 units over 480 is 15.42, doubled 30.83, rounded 31, so
// 15.5.
double screens(double units, double screen) { return std::round(units / screen * 2) / 2; }

// Three of the five raptors are the strong ones looked for here. The three flames are accounted
// for in full: one wide strip of health 1000, and two small ones of which exactly one has way 3.
void level13(const LevelDescription& d) {
  const auto raptors = ofLook(d, kRaptor);
  EXPECT_EQ(countIf(raptors,
                    [](const EnemySlot* e) {
                      const Rect& p = *e->placement;
                      return e->health == 5 && p.w >= 51 && p.w <= 61 && p.h >= 69 && p.h <= 73;
                    }),
            3);
  const auto flames = ofLook(d, kFlame);
  EXPECT_EQ(countIf(flames, [](const EnemySlot* e) { return sized(e, 715, 58) && e->health == 1000; }), 1);
  // Sizes are given with leeway: 120 to 140 wide and 55 to 65 high. The health of 1 keeps the big
  // strip out.
  const auto small = [](const EnemySlot* e) {
    const Rect& p = *e->placement;
    return e->health == 1 && std::abs(p.w - 130) <= 10 && std::abs(p.h - 60) <= 5;
  };
  EXPECT_EQ(countIf(flames, small), 2);
  EXPECT_EQ(countIf(flames, [&](const EnemySlot* e) { return small(e) && e->way == 3; }), 1);
}

// Eight of the twenty raptors have more than 1 health. They are sorted by health and must then
// match the list one for one while their widths never shrink.
void level14(const LevelDescription& d) {
  const auto raptors = ofLook(d, kRaptor);
  const std::vector<double> rising = {4, 8, 16, 25, 30, 30, 35, 40};
  std::vector<const EnemySlot*> strong;
  for (const EnemySlot* e : raptors)
    if (e->health > 1) strong.push_back(e);
  // Fatal, because the loop indexes both lists together and front() and back() below need at least
  // one element.
  ASSERT_EQ(strong.size(), rising.size());
  std::sort(strong.begin(), strong.end(), [](const EnemySlot* a, const EnemySlot* b) { return a->health < b->health; });
  for (std::size_t i = 0; i < strong.size(); ++i) {
    EXPECT_EQ(strong[i]->health, rising[i]);
    if (i > 0) {
      EXPECT_GE(strong[i]->placement->w, strong[i - 1]->placement->w) << "the stronger, the larger";
    }
  }
  EXPECT_TRUE(sized(strong.front(), 39, 55));
  EXPECT_TRUE(sized(strong.back(), 96, 90));
  // Among the raptors of health 1, two are small and one is nearly as large as the strongest.
  // Counting by exact size finds them wherever their slots are.
  EXPECT_EQ(countIf(raptors, [](const EnemySlot* e) { return e->health == 1 && sized(e, 30, 37); }), 2);
  EXPECT_EQ(countIf(raptors, [](const EnemySlot* e) { return e->health == 1 && sized(e, 83, 87); }), 1);
}

// The counts of 1 and 12 together make up the row's 13 pterodactyls, so no other size can slip in.
void level16(const LevelDescription& d) {
  EXPECT_EQ(countIf(ofLook(d, kRaptor), [](const EnemySlot* e) { return e->health == 10 && sized(e, 85, 93); }), 1);
  const auto pterodactyls = ofLook(d, kPterodactyl);
  EXPECT_EQ(countIf(pterodactyls, [](const EnemySlot* e) { return sized(e, 26, 42); }), 1);
  EXPECT_EQ(countIf(pterodactyls, [](const EnemySlot* e) { return sized(e, 70, 51); }), 12);
}

void level15(const LevelDescription& d) {
  // He starts on a platform; the way crosses 14 platforms, then pillars 16 wide.
  bool onPlatform = false;
  // His feet are 19.5 below his centre and a platform's surface 6.5 above its y. At y 200 his feet
  // are at 219.5, which fits a platform at y 226.
  for (const PlatformPlacement& p : d.platformLayout)
    if (std::abs(p.x - d.playerStart.x) < 23 && std::abs(p.y - 6.5 - (d.playerStart.y + 19.5)) < 1) onPlatform = true;
  EXPECT_TRUE(onPlatform) << "he starts standing on a platform";
  double lastPlatform = -1e9;
  // Takes the centre of the rightmost platform; the blocks below are measured against it.
  for (const PlatformPlacement& p : d.platformLayout) lastPlatform = std::max(lastPlatform, p.x);
  int pillars = 0;
  for (const Rect& b : d.groundLayout) {
    // A width of exactly 16 is what marks a pillar. Any other block counts as ground and is judged
    // by its left edge, since a wide block could have its centre past the platforms and still
    // reach under them.
    if (b.w == 16) {
      ++pillars;
      EXPECT_GT(b.x, lastPlatform) << "the pillars come after the platforms";
    } else {
      EXPECT_GT(b.x - b.w / 2, lastPlatform) << "no ground under the platform chain";
    }
  }
  EXPECT_GE(pillars, 3);
}

// Sizes are covered by the row's standardSizes flag, so only the health is left to check.
void level17(const LevelDescription& d) {
  for (const EnemySlot* e : placed(d)) EXPECT_EQ(e->health, 10);
}

// Sizes vary from one enemy to the next, so they are held to a range with both ends included: 170
// to 199 wide, 207 to 227 high.
void level18(const LevelDescription& d) {
  for (const EnemySlot* e : placed(d)) {
    const Rect& p = *e->placement;
    EXPECT_EQ(e->health, 7);
    EXPECT_TRUE(p.w >= 170 && p.w <= 199 && p.h >= 207 && p.h <= 227) << p.w << " by " << p.h;
  }
}

// The two kinds are told apart by look: the wasps are small and vary in size, the raptors have the
// usual 70 by 51.
void level19(const LevelDescription& d) {
  for (const EnemySlot* e : ofLook(d, kWasp)) {
    const Rect& p = *e->placement;
    EXPECT_EQ(e->health, 3);
    EXPECT_EQ(e->fly, 1);
    EXPECT_TRUE(p.w >= 24 && p.w <= 34 && p.h >= 25 && p.h <= 31) << p.w << " by " << p.h;
  }
  for (const EnemySlot* e : ofLook(d, kRaptor)) EXPECT_TRUE(sized(e, 70, 51));
}

// The table is built at the first call and kept, so later calls return the same rows. An empty
// last field, as in levels 11, 12 and 20, means no checks of its own.
const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      {11, 1, 1, 1, "mountains1.png", "ground3000.png", 9, 1, 0, 8, 12, {{kRaptor, 12}}, 15, 2, 15.5, 3.5, true, {}},
      {12, 1, 1, 0, "rockies1.png", "ground3000.png", 9, 3, 7, 3, 7, {{kTriceratops, 7}}, 9.5, 0, 10, 3, true, {}},
      {13,
       1,
       1,
       1,
       "mountain3.png",
       "ground4000.png",
       10,
       1,
       10,
       9,
       12,
       {{kRaptor, 5}, {kPterodactyl, 4}, {kFlame, 3}},
       8,
       0,
       9,
       3,
       false,
       level13},
      {14, 1, 0, 1, "rockies1.png", "ground4000.png", 14, 0, 0, 0, 20, {{kRaptor, 20}}, 0, 4, 4.5, 6.5, false, level14},
      {15,
       3,
       1,
       0,
       "cavebackground1.png",
       "ground4000.png",
       8,
       0,
       14,
       3,
       10,
       {{kWasp, 10}},
       7.5,
       0,
       3.5,
       2.5,
       false,
       level15},
      {16,
       1,
       1,
       0,
       "mountain3.png",
       "ground4000.png",
       9,
       0,
       15,
       4,
       15,
       {{kPterodactyl, 13}, {kRaptor, 2}},
       9.5,
       0,
       10,
       2.5,
       false,
       level16},
      {17,
       3,
       1,
       1,
       "cavebackground1.png",
       "ground3000.png",
       8,
       2,
       6,
       12,
       19,
       {{kBrontosaurus, 19}},
       29,
       0,
       29.5,
       2.5,
       true,
       level17},
      {18,
       1,
       0,
       0,
       "mountains1.png",
       "ground3000.png",
       8,
       0,
       12,
       0,
       6,
       {{kBrontosaurus, 6}},
       16,
       0,
       16,
       3,
       false,
       level18},
      {19,
       3,
       0,
       1,
       "cavebackground1.png",
       "ground4000.png",
       15,
       1,
       18,
       0,
       19,
       {{kWasp, 10}, {kRaptor, 9}},
       -2.5,
       -5.5,
       8.5,
       8,
       false,
       level19},
      {20, 1, 1, 0, "rockies1.png", "ground3000.png", 16, 1, 6, 7, 19, {{kTriceratops, 19}}, 12.5, 0, 13, 3, true, {}},
  };
  return r;
}

// read() takes the level from the current parameter, so it can only be called from a running test.
// Each test reads the file afresh and shares nothing with the others.
class WorldTwo : public ::testing::TestWithParam<Row> {
 protected:
  LevelDescription read() const {
    char name[32];
    std::snprintf(name, sizeof name, "/levels/level%02d.tmj", GetParam().level);
    LevelReadResult r = readLevelFile(std::string(HS_SOURCE_DIR) + name);
    // A reading fault fails the test but does not stop it, so the comparisons with the row are
    // still reported.
    for (const std::string& f : r.faults) ADD_FAILURE() << f;
    return r.level;
  }
};

TEST_P(WorldTwo, HasItsRowsSettingsAndCounts) {
  const Row& row = GetParam();
  const LevelDescription d = read();
  EXPECT_EQ(d.musicTrack, row.musicTrack);
  EXPECT_EQ(d.energyBarOn, row.energyBarOn);
  EXPECT_EQ(d.verticalScroll, row.verticalScroll);
  EXPECT_EQ(d.backdropImage, std::string("images/") + row.backdrop);
  EXPECT_EQ(d.groundTexture, "images/ground1000.png");
  EXPECT_EQ(d.topTexture, std::string("images/") + row.top);
  EXPECT_TRUE(d.blockPictures.empty());
  EXPECT_EQ(d.diamondBodies, 0);
  // The row holds ints, and the cast avoids comparing signed with unsigned.
  EXPECT_EQ(d.groundLayout.size(), static_cast<std::size_t>(row.blocks));
  EXPECT_EQ(d.waterLayout.size(), static_cast<std::size_t>(row.water));
  EXPECT_EQ(d.platformLayout.size(), static_cast<std::size_t>(row.platforms));
  EXPECT_EQ(d.itemLayout.size(), static_cast<std::size_t>(row.items));
}

// General checks first, slot by slot, then the tally by kind, and last the level's own function.
TEST_P(WorldTwo, PlacesItsEnemiesByKind) {
  const Row& row = GetParam();
  const LevelDescription d = read();
  ASSERT_TRUE(d.enemySlotsGiven) << "every slot gets its fields";
  const auto es = placed(d);
  // Fatal, because the loop below indexes the slots up to this number. Once it holds, there are at
  // least that many slots.
  ASSERT_EQ(es.size(), static_cast<std::size_t>(row.enemies));
  // The placed slots come first, with no spare slot among them.
  for (int k = 0; k < row.enemies; ++k) EXPECT_TRUE(d.enemySlots[k].placement.has_value()) << "slot " << k + 1;
  std::map<int, int> kinds;
  for (const EnemySlot* e : es) {
    ++kinds[e->look];
    EXPECT_FALSE(e->shoots.has_value()) << "nothing shoots in world 2";
    EXPECT_EQ(e->fixedHazard, 0);
    // Whether an enemy flies follows from its look in this world, so the rows need no column for
    // it. Flames count as not flying.
    const int expectFly = (e->look == kPterodactyl || e->look == kWasp) ? 1 : 0;
    EXPECT_EQ(e->fly, expectFly) << "look " << e->look;
    if (row.standardSizes) {
      EXPECT_TRUE(sized(e, 70, 51)) << e->placement->w << " by " << e->placement->h;
    }
    if (!row.notable) {
      EXPECT_EQ(e->health, 1);
    }
  }
  EXPECT_EQ(kinds, row.kinds);
  // The test for an empty function is needed: calling one would throw std::bad_function_call.
  if (row.notable) row.notable(d);
}

TEST_P(WorldTwo, ExitAndExtentAreAsTheRowSays) {
  const Row& row = GetParam();
  const LevelDescription d = read();
  // A negative result means left or up. Level 19 expects -2.5 and -5.5, so its cave is to the left
  // and well above the start.
  EXPECT_EQ(screens(d.cavePosition.x - d.playerStart.x, 480), row.exitRight);
  EXPECT_EQ(screens(d.cavePosition.y - d.playerStart.y, 320), row.exitDown);
  // Far-off starting values that the first block replaces. y grows downwards, so the highest edge
  // is the smallest y.
  double left = 1e9, right = -1e9, high = 1e9, low = -1e9;
  for (const Rect& b : d.groundLayout) {
    left = std::min(left, b.x - b.w / 2);
    right = std::max(right, b.x + b.w / 2);
    high = std::min(high, b.y - b.h / 2);
    low = std::max(low, b.y + b.h / 2);
  }
  // A row's 15.5 screens accepts ground from 7320 up to 7560 units wide.
  EXPECT_EQ(screens(right - left, 480), row.extentWide);
  EXPECT_EQ(screens(low - high, 320), row.extentHigh);
}

// Fair footing: he starts on something, the cave stands on ground, walkers stand
// on a block and nothing touches him where he starts.
TEST_P(WorldTwo, EverythingStandsWhereItCanBeMet) {
  const LevelDescription d = read();
  // Takes the height of the feet, not of the centre. Platforms are an option because he may start
  // on one, as in level 15, while the cave and the walkers must have a ground block.
  auto standsOn = [&](double x, double feet, bool platformsToo) {
    for (const Rect& b : d.groundLayout)
      if (x > b.x - b.w / 2 && x < b.x + b.w / 2 && std::abs(b.y - b.h / 2 - feet) < 1) return true;
    if (platformsToo)
      for (const PlatformPlacement& p : d.platformLayout)
        if (std::abs(p.x - x) < 23 && std::abs(p.y - 6.5 - feet) < 1) return true;
    return false;
  };
  EXPECT_TRUE(standsOn(d.playerStart.x, d.playerStart.y + 19.5, true));
  EXPECT_TRUE(standsOn(d.cavePosition.x, d.cavePosition.y + 42.5, false));
  for (const EnemySlot* e : placed(d)) {
    const Rect& p = *e->placement;
    // This goes by the fly field, so flames that do not fly need a block under their middle as
    // well.
    if (e->fly == 0) {
      EXPECT_TRUE(standsOn(p.x, p.y + p.h / 2, false)) << "a walker at " << p.x << ", " << p.y;
    }
    // Too near means near in both directions at once. For an enemy of 70 by 51 that is under 185
    // units sideways and under 85.5 up or down, so one close by but high overhead is allowed.
    EXPECT_FALSE(std::abs(p.x - d.playerStart.x) < p.w / 2 + 150 && std::abs(p.y - d.playerStart.y) < p.h / 2 + 60)
        << "an enemy at " << p.x << ", " << p.y << " is on him at the start";
  }
  // The margin of 13 keeps the meat's edge, not just its centre, out of the blocks.
  for (const Point& m : d.itemLayout)
    for (const Rect& b : d.groundLayout)
      EXPECT_FALSE(std::abs(m.x - b.x) < b.w / 2 + 13 && std::abs(m.y - b.y) < b.h / 2 + 13)
          << "meat at " << m.x << ", " << m.y << " is inside the ground";
}

// A full bar lasts 765 frames and each piece of meat adds 153. Every piece hangs
// within a jump of ground or a platform, and a player who keeps up 6 units a
// frame (three quarters of a run) towards the cave, eating as he passes, never
// starves. Level 17's row (29 screens, 12 pieces) leaves no room for a slower pace.
TEST_P(WorldTwo, MeatKeepsAMovingPlayerFed) {
  const LevelDescription d = read();
  if (!d.energyBarOn) GTEST_SKIP() << "no hunger on this level";
  std::vector<double> meals;
  for (const Point& m : d.itemLayout) {
    // Becomes the nearest top below the meat. If nothing lies below, it stays at 1e9 and the reach
    // check fails as it should.
    double surface = 1e9;
    for (const Rect& b : d.groundLayout)
      if (std::abs(m.x - b.x) < b.w / 2 && b.y - b.h / 2 > m.y) surface = std::min(surface, b.y - b.h / 2);
    for (const PlatformPlacement& p : d.platformLayout)
      if (std::abs(m.x - p.x) < 23 && p.y - 6.5 > m.y) surface = std::min(surface, p.y - 6.5);
    // Measured from 13 below the meat's centre. Meat at y 150 over a top at 260 leaves 97 and
    // passes; a top at 264 leaves 101 and fails.
    EXPECT_LT(surface - (m.y + 13), 100) << "meat at " << m.x << ", " << m.y << " is out of reach";
    meals.push_back(std::abs(m.x - d.playerStart.x));
  }
  std::sort(meals.begin(), meals.end());
  // For level 17, 29 screens are 13920 units or 2320 frames at this pace, and the bar with 12
  // meals lasts 765 + 12 * 153 = 2601. At 5 units a frame the way would take 2784 frames, and he
  // would starve.
  const double pace = 6, full = 765, meal = 153;
  int eaten = 0;
  for (const double x : meals) {
    // Checked before the piece is counted, as it cannot feed him until he gets there. The first
    // piece must therefore lie less than 765 * 6 = 4590 units from the start.
    EXPECT_GT(full + meal * eaten - x / pace, 0) << "he starves before the meat " << x << " units on";
    ++eaten;
  }
  EXPECT_GT(full + meal * eaten - std::abs(d.cavePosition.x - d.playerStart.x) / pace, 0)
      << "he starves before the cave";
}

// With vertical scrolling a fall never ends the attempt, so a drop with nothing
// under it would hold him forever: every column has ground, and each end of the
// level is a wall he cannot jump, unless the cave stands right by it.
TEST_P(WorldTwo, VerticalLevelsHaveNoBottomlessDrop) {
  const LevelDescription d = read();
  if (!d.verticalScroll) GTEST_SKIP() << "falling out restarts this level";
  double left = 1e9, right = -1e9;
  for (const Rect& b : d.groundLayout) {
    left = std::min(left, b.x - b.w / 2);
    right = std::max(right, b.x + b.w / 2);
  }
  // The highest top at this x, with block edges included so that two blocks that just touch leave
  // no gap. 1e9 means there is no block at all.
  auto topAt = [&](double x) {
    double t = 1e9;
    for (const Rect& b : d.groundLayout)
      if (x >= b.x - b.w / 2 && x <= b.x + b.w / 2) t = std::min(t, b.y - b.h / 2);
    return t;
  };
  // Steps of 4 units are sure to meet any gap wider than that.
  for (double x = left; x <= right; x += 4) EXPECT_LT(topAt(x), 1e9) << "no ground at all under x " << x;
  auto solid = [&](double x, double y) {
    for (const Rect& b : d.groundLayout)
      if (std::abs(x - b.x) <= b.w / 2 && std::abs(y - b.y) <= b.h / 2) return true;
    return false;
  };
  // Surfaces he can stand on near an end must meet a wall higher than a jump there.
  const double jump = 105, highest = std::min(d.playerStart.y, d.cavePosition.y) - 200;
  // Probes one unit inside each end, so that the point falls within the outermost block and not on
  // its edge.
  for (const double end : {left + 1, right - 1}) {
    if (std::abs(d.cavePosition.x - end) < 150) continue;
    // The place he would jump from, 120 units in from the end. Which way is inward is told by the
    // side of the end on which he starts.
    const double inward = end < d.playerStart.x ? end + 120 : end - 120;
    for (const Rect& b : d.groundLayout) {
      const double t = b.y - b.h / 2;
      // Skips a block that does not reach this x, one that is too high to matter, and one whose
      // top is buried in another block, where nobody can stand.
      if (std::abs(inward - b.x) > b.w / 2 || t < highest || solid(inward, t - 1)) continue;
      // The wall must be solid from 105 above the surface down to it. For ground at y 300 that
      // means the samples 195, 197 and so on to 299.
      for (double y = t - jump; y < t; y += 2)
        EXPECT_TRUE(solid(end, y)) << "he can jump off the end at x " << end << " from the ground at y " << t;
    }
  }
}

// The generated name carries the level number, so a failure shows its level and a filter can
// choose it.
INSTANTIATE_TEST_SUITE_P(Catalogue, WorldTwo, ::testing::ValuesIn(rows()), [](const ::testing::TestParamInfo<Row>& i) {
  return "Level" + std::to_string(i.param.level);
});

}  // namespace
}  // namespace hs::test
