// World 1 (levels 1 to 10) as the level catalogue has it: one row per level,
// read from the shipped level files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "world/level_file.h"

namespace hs::test {
namespace {

// How many placed enemies match every field given; a field left empty matches anything.
// An enemy counts for the first rule it matches, so narrower rules come first.
struct EnemyRule {
  // Rows fill this struct by position: look, count, width, height, health, way, fly. So {2, 3, 77,
  // 39, 1, {}, 0} asks for three enemies of look 2, 77 by 39, health 1, not flying, with any way.
  int look;
  int count;
  std::optional<double> w = {}, h = {}, health = {}, way = {};
  std::optional<int> fly = {};
};

// Filled by position too, so the order of the fields must stay in step with kRows. The last two
// have defaults and may be left out.
struct Row {
  int level;
  int musicTrack, energyBarOn, verticalScroll;
  const char* backdrop;
  const char* ground;
  const char* top;
  std::size_t blocks, water, platforms, items;
  int enemies;
  std::vector<EnemyRule> rules;   // together they must cover every placed enemy
  // Positive is right and down. Level 8 has -6.5 because its cave lies to the left, and level 9
  // has -2.5 because its cave lies above. Boss rows hold 0 here, which is not compared.
  double exitRight, exitDown;     // screens from the start to the cave, rounded to halves
  double extentWide, extentHigh;  // screens covered by the ground blocks
  bool boss = false;
  int diamondBodies = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row. A
// failure then names the level instead of dumping the bytes of the row.
void PrintTo(const Row& r, std::ostream* os) { *os << "level " << r.level; }

// In each row the counts of the rules add up to the enemies field: in level 8, 3 + 3 + 2 + 2 + 1 =
// 11. There the rules with way 5 stand before those with any way; the other way round, the open
// rule for look 0 would take all five and leave none for the narrow one.
const Row kRows[] = {
    {1,
     1,
     1,
     0,
     "mountains1.png",
     "ground2000.png",
     "ground4000.png",
     8,
     0,
     2,
     9,
     4,
     {{2, 3, 77, 39, 1, {}, 0}, {1, 1, 30, 40, 1, {}, 1}},
     8,
     0,
     8.5,
     1.5},
    {2,
     1,
     1,
     0,
     "rockies1.png",
     "ground1000.png",
     "ground3000.png",
     9,
     1,
     7,
     7,
     8,
     {{0, 8, 70, 51, 1, {}, 0}},
     9.5,
     0,
     10,
     2},
    {3,
     1,
     1,
     0,
     "mountain3.png",
     "ground1000.png",
     "ground3000.png",
     14,
     0,
     5,
     8,
     12,
     {{0, 6, 70, 51, 1, {}, 0}, {2, 3, 77, 39, 1, {}, 0}, {1, 2, 76, 51, 1, {}, 1}, {3, 1, 52, 42, 1, {}, 1}},
     9,
     0,
     9.5,
     1.5},
    {4,
     3,
     1,
     0,
     "cavebackground1.png",
     "ground1000.png",
     "ground4000.png",
     9,
     2,
     2,
     7,
     11,
     {{5, 6, 70, 51, 1, {}, 1}, {0, 3, 70, 51, 1, {}, 0}, {4, 2, 70, 51, 1, {}, 0}},
     10.5,
     0,
     11,
     3},
    {5,
     4,
     0,
     0,
     "cavebackground1.png",
     "ground1000.png",
     "ground4000.png",
     4,
     0,
     1,
     0,
     1,
     {{2, 1, 99, 72, 20, -1.5, 0}},
     0,
     0,
     3.5,
     1.5,
     true},
    {6,
     3,
     0,
     1,
     "cavebackground1.png",
     "ground1000.png",
     "ground4000.png",
     16,
     0,
     14,
     0,
     18,
     {{3, 11, 26, 40, 1, {}, 1}, {1, 5, 26, 40, 0, {}, 0}, {6, 1, 1389, 48, 1000, 1, {}}, {0, 1, 26, 40, 3, {}, 0}},
     7.5,
     1.5,
     8.5,
     6.5},
    {7,
     2,
     0,
     1,
     "cavebackground1.png",
     "ground1000.png",
     "ground4000.png",
     11,
     2,
     0,
     0,
     19,
     {{5, 1, 70, 51, 1, -5, 1}, {5, 17, 70, 51, 1, {}, 1}, {6, 1, 92, 65, 1000, 2.5, 3}},
     0,
     -1,
     8,
     8},
    {8,
     1,
     1,
     0,
     "mountains1.png",
     "ground1000.png",
     "ground3000.png",
     9,
     0,
     5,
     5,
     11,
     {{0, 3, 70, 51, 1, 5, 0},
      {4, 3, 70, 51, 1, 5, 0},
      {0, 2, 70, 51, 1, {}, 0},
      {4, 2, 70, 51, 1, {}, 0},
      {2, 1, 77, 39, 1, {}, 0}},
     -6.5,
     0,
     8,
     2.5},
    {9,
     2,
     0,
     1,
     "cavebackground1.png",
     "ground3.png",
     "ground5000.png",
     11,
     0,
     13,
     0,
     17,
     {{0, 12, 70, 51, 1, {}, 0}, {1, 5, 70, 51, 1, {}, 1}},
     2.5,
     -2.5,
     7.5,
     4.5},
    {10,
     4,
     0,
     0,
     "cavebackground1.png",
     "ground3.png",
     "ground5000.png",
     6,
     3,
     1,
     1,
     1,
     {{5, 1, 219.5, 90.5, 30, -2, 1}},
     0,
     0,
     3,
     1.5,
     true,
     1},
};

// %02d pads level 1 to level01.tmj. A fault in the file fails the calling test without stopping
// it, so the comparisons that follow still run and report.
LevelDescription read(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "/levels/level%02d.tmj", level);
  LevelReadResult r = readLevelFile(std::string(HS_SOURCE_DIR) + name);
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
  return r.level;
}

// Doubling before rounding gives halves: 4000 units over 480 is 8.33, doubled 16.67, rounded 17,
// so 8.5. Halves are exact in a double, which lets the tests compare with EXPECT_EQ. Negative
// distances work the same way.
double screens(double units, double screen) { return std::round(units / screen * 2) / 2; }
// A Rect is held by its centre and y grows downwards, so the top edge is the smaller y.
double top(const Rect& r) { return r.y - r.h / 2; }

// The enemy must have a placement, as it is read without a test. Numbers are compared exactly, so
// a size in the level file that is off by a fraction matches no rule.
bool matches(const EnemySlot& e, const EnemyRule& r) {
  const Rect& p = *e.placement;
  return e.look == r.look && (!r.w || p.w == *r.w) && (!r.h || p.h == *r.h) && (!r.health || e.health == *r.health) &&
         (!r.way || e.way == *r.way) && (!r.fly || e.fly == *r.fly);
}

class WorldOneCatalogue : public ::testing::TestWithParam<Row> {};

// Compares the plain settings and the sizes of the layouts. Which enemies they are is left to the
// next test.
TEST_P(WorldOneCatalogue, SettingsAndCountsAreTheRows) {
  const Row& row = GetParam();
  const LevelDescription d = read(row.level);
  EXPECT_EQ(d.musicTrack, row.musicTrack);
  EXPECT_EQ(d.energyBarOn, row.energyBarOn);
  EXPECT_EQ(d.verticalScroll, row.verticalScroll);
  EXPECT_EQ(d.backdropImage, std::string("images/") + row.backdrop);
  EXPECT_EQ(d.groundTexture, std::string("images/") + row.ground);
  EXPECT_EQ(d.topTexture, std::string("images/") + row.top);
  EXPECT_TRUE(d.blockPictures.empty());
  EXPECT_EQ(d.diamondBodies, row.diamondBodies);
  EXPECT_EQ(d.groundLayout.size(), row.blocks);
  EXPECT_EQ(d.waterLayout.size(), row.water);
  EXPECT_EQ(d.platformLayout.size(), row.platforms);
  EXPECT_EQ(d.itemLayout.size(), row.items);
  ASSERT_TRUE(d.enemySlotsGiven);
  // A slot without a placement is a spare, so the slots are counted one by one instead of taking
  // the size of the list.
  int placed = 0;
  for (const EnemySlot& e : d.enemySlots) placed += e.placement ? 1 : 0;
  EXPECT_EQ(placed, row.enemies);
}

// Sorts each placed enemy under a rule and then compares the tallies. Both halves are needed: the
// first catches an enemy that no rule describes, the second a rule met too often or too seldom.
TEST_P(WorldOneCatalogue, EnemiesAreTheKindsAndSettingsOfTheRow) {
  const Row& row = GetParam();
  const LevelDescription d = read(row.level);
  std::vector<int> found(row.rules.size(), 0);
  for (std::size_t k = 0; k < d.enemySlots.size(); ++k) {
    const EnemySlot& e = d.enemySlots[k];
    if (!e.placement) continue;
    EXPECT_FALSE(e.shoots.has_value()) << "slot " << k + 1 << " shoots";
    EXPECT_EQ(e.fixedHazard, 0) << "slot " << k + 1;
    bool any = false;
    // The loop ends at the first match, so an enemy is tallied once even when a later, wider rule
    // would fit it as well.
    for (std::size_t r = 0; r < row.rules.size() && !any; ++r)
      if (matches(e, row.rules[r])) ++found[r], any = true;
    EXPECT_TRUE(any) << "slot " << k + 1 << " (look " << e.look << ", " << e.placement->w << " by " << e.placement->h
                     << ", health " << e.health << ", way " << e.way << ", fly " << e.fly
                     << ") is none of the row's enemies";
  }
  for (std::size_t r = 0; r < row.rules.size(); ++r)
    EXPECT_EQ(found[r], row.rules[r].count) << "enemies of look " << row.rules[r].look << " (rule " << r << ")";
  // Only levels 5 and 10 are boss rows. Their boss has to sit in the first slot and take more than
  // one hit's worth of health.
  if (row.boss) {
    const EnemySlot& boss = d.enemySlots[0];
    ASSERT_TRUE(boss.placement) << "the boss is slot 1";
    EXPECT_GT(boss.health, 1);
  }
}

TEST_P(WorldOneCatalogue, ExitAndExtentAreTheRows) {
  const Row& row = GetParam();
  const LevelDescription d = read(row.level);
  // With no blocks the starting values below would survive and give a meaningless extent, so the
  // test stops here.
  ASSERT_FALSE(d.groundLayout.empty());
  // Starting values far outside any level, so the first block replaces all four. Because y grows
  // downwards, high looks for the smallest y and low for the largest.
  double left = 1e9, right = -1e9, high = 1e9, low = -1e9;
  for (const Rect& b : d.groundLayout) {
    left = std::min(left, b.x - b.w / 2);
    right = std::max(right, b.x + b.w / 2);
    high = std::min(high, top(b));
    low = std::max(low, b.y + b.h / 2);
  }
  // Rounding leaves a quarter of a screen either way: 8.5 screens accepts widths from 3960 up to
  // 4200 units, and 1.5 screens accepts heights from 400 up to 560.
  EXPECT_EQ(screens(right - left, 480), row.extentWide);
  EXPECT_EQ(screens(low - high, 320), row.extentHigh);
  if (!row.boss) {
    EXPECT_EQ(screens(d.cavePosition.x - d.playerStart.x, 480), row.exitRight);
    EXPECT_EQ(screens(d.cavePosition.y - d.playerStart.y, 320), row.exitDown);
    return;
  }
  // A boss arena is closed: a wall he cannot jump stands between him and the cave.
  bool walled = false;
  for (const Rect& b : d.groundLayout) {
    // The product is positive only when the block's centre lies strictly between him and the cave,
    // on whichever side the cave is. With the start at 100 and the cave at 900, a block at 500
    // gives 400 * 400, one at 1000 gives 900 * -100.
    const bool between = (b.x - d.playerStart.x) * (d.cavePosition.x - b.x) > 0;
    if (between && top(b) < d.playerStart.y - 150) walled = true;
  }
  EXPECT_TRUE(walled) << "the cave can be walked to";
}

// He must start standing, and the cave must stand, on a ground block or a platform.
TEST_P(WorldOneCatalogue, StartAndCaveStandOnSomething) {
  const Row& row = GetParam();
  const LevelDescription d = read(row.level);
  // The point is a centre, so adding half the height gives the feet, which must meet a top within
  // the slack. A platform's surface is 6.5 above its y and reaches 23 to each side: a start at y
  // 200 has its feet at 219.5 and fits a platform at y 226.
  auto standsOn = [&](Point p, double halfHeight, double slack) {
    for (const Rect& b : d.groundLayout)
      if (p.x > b.x - b.w / 2 && p.x < b.x + b.w / 2 && std::abs(top(b) - (p.y + halfHeight)) <= slack) return true;
    for (const PlatformPlacement& pl : d.platformLayout)
      if (std::abs(p.x - pl.x) < 23 && std::abs(pl.y - 6.5 - (p.y + halfHeight)) <= slack) return true;
    return false;
  };
  EXPECT_TRUE(standsOn(d.playerStart, 19.5, 1)) << "the start hangs in the air";
  EXPECT_TRUE(standsOn(d.cavePosition, 42.5, 3)) << "the cave hangs in the air";
  for (const Point& m : d.itemLayout)
    for (const Rect& b : d.groundLayout)
      EXPECT_FALSE(std::abs(m.x - b.x) < b.w / 2 && std::abs(m.y - b.y) < b.h / 2)
          << "meat at " << m.x << "," << m.y << " is inside a ground block";
}

// A full bar lasts 765 frames and each piece of meat adds 153. Walking at 150
// units a second (5 a frame) towards the cave and eating what lies on the way,
// he must never be within 5 seconds of starving.
TEST_P(WorldOneCatalogue, MeatOnTheWayKeepsHimFed) {
  const Row& row = GetParam();
  if (!row.energyBarOn) return;
  const LevelDescription d = read(row.level);
  // Turns distances so that towards the cave is positive, whichever side it lies on. Level 8,
  // whose cave is to the left, needs this.
  const double dir = d.cavePosition.x > d.playerStart.x ? 1 : -1;
  std::vector<double> meals;
  for (const Point& m : d.itemLayout) meals.push_back((m.x - d.playerStart.x) * dir);
  std::sort(meals.begin(), meals.end());
  const double goal = (d.cavePosition.x - d.playerStart.x) * dir;
  // For a cave 4000 units away with meat at 1500 and 3000, the bar goes 765 - 300 = 465, up to
  // 618, down to 318, up to 471, and reaches the cave at 271. Without meat it would be 765 - 800,
  // below zero.
  double bar = 765, at = 0;
  for (double m : meals) {
    // Meat behind the start or past the cave is not on his way and must not count as food.
    if (m < 0 || m > goal) continue;
    // The bar is checked before the meal is added, since it is at its lowest just as he reaches
    // the meat.
    bar -= (m - at) / 5;
    EXPECT_GE(bar, 150) << "nearly starved before the meat at " << m * dir + d.playerStart.x;
    bar += 153;
    at = m;
  }
  EXPECT_GE(bar - (goal - at) / 5, 150) << "nearly starved before the cave";
}

// The level number becomes the test's name, so one level can be picked with a filter. Names must
// be unique, hence one row per level.
INSTANTIATE_TEST_SUITE_P(Levels, WorldOneCatalogue, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace hs::test
