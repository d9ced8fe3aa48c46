// World 3 (levels 21 to 30) against the level catalogue: settings, counts, the
// enemies by kind and their notable settings, where the cave lies, how far the
// ground reaches, and the few layout facts without which a level cannot be won.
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

// Rounds to the nearest half: 10000 units over 480 is 20.83, doubled 41.67, rounded 42, so 21.
// Halves are exact in a double, so the results can be compared with EXPECT_EQ.
double screens(double units, double screen) { return std::round(units / screen * 2) / 2; }
// Rects are held by their centre and y grows downwards, so a higher top is a smaller number.
double top(const Rect& r) { return r.y - r.h / 2; }

// Filled by position in rows(), so a field added or moved here has to be added or moved in each
// row.
struct Row {
  int level;
  int music, bar, vscroll;
  const char* backdrop;
  const char* ground;  // nullptr: block pictures
  const char* topTexture;
  std::size_t blocks, water, platforms, items, enemies;
  std::map<int, int> kinds;  // look -> how many placed
  // Set for levels 23 and 29. It switches off the exit comparison and the floor scan, and switches
  // on the check that the arena is closed.
  bool boss;
  double exitRight, exitDown;  // screens, rounded to halves; ignored on boss levels
  double extentW, extentH;
  // Called without a test for empty, so each row must give one; an empty function would throw.
  std::function<void(const LevelDescription&)> notable;
};

// Returns pointers into the description, in slot order. They hold only as long as the description
// lives unchanged.
std::vector<const EnemySlot*> placed(const LevelDescription& d) {
  std::vector<const EnemySlot*> out;
  for (const EnemySlot& e : d.enemySlots)
    if (e.placement) out.push_back(&e);
  return out;
}

// Every placed slot is a flame with this health, fly and, unless way is NaN, this way.
void allFlames(const LevelDescription& d, int fly, double health, double wMin, double wMax) {
  // Only the narrowest and the widest flame are pinned down; those between may have any width.
  // With no enemy placed, the starting values remain and the comparisons fail.
  double lo = 1e9, hi = -1e9;
  for (const EnemySlot* e : placed(d)) {
    EXPECT_EQ(e->look, 6);
    EXPECT_EQ(e->fly, fly);
    EXPECT_EQ(e->health, health);
    lo = std::min(lo, e->placement->w);
    hi = std::max(hi, e->placement->w);
  }
  EXPECT_EQ(lo, wMin) << "narrowest flame";
  EXPECT_EQ(hi, wMax) << "widest flame";
}

// Pins the smallest and largest way. Given the same number twice, as level 21 does with 5 and 5,
// it requires that way of each placed enemy.
void wayRange(const LevelDescription& d, double lo, double hi) {
  double mn = 1e9, mx = -1e9;
  for (const EnemySlot* e : placed(d)) {
    mn = std::min(mn, e->way);
    mx = std::max(mx, e->way);
  }
  EXPECT_EQ(mn, lo);
  EXPECT_EQ(mx, hi);
}

// Also requires that no enemy shoots, which the name does not tell.
void noFixedHazards(const LevelDescription& d) {
  for (const EnemySlot* e : placed(d)) {
    EXPECT_EQ(e->fixedHazard, 0);
    EXPECT_FALSE(e->shoots.has_value());
  }
}

// A fatal check in here leaves only this function, not the test that called it. The checks of
// placement and shoots must come before the lines that read their values.
void boss(const LevelDescription& d, int look, double health, double w, double h, int fly, int shoots) {
  const EnemySlot& b = d.enemySlots[0];
  ASSERT_TRUE(b.placement.has_value()) << "the boss is slot 1";
  EXPECT_EQ(b.look, look);
  EXPECT_EQ(b.health, health);
  EXPECT_EQ(b.placement->w, w);
  EXPECT_EQ(b.placement->h, h);
  EXPECT_EQ(b.fly, fly);
  ASSERT_TRUE(b.shoots.has_value());
  EXPECT_EQ(*b.shoots, shoots);
}

// Built once, at the first call. The last field of each row is a small function with that level's
// own checks, run by MatchesItsCatalogueRows after the general ones.
const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      {21,
       3,
       1,
       0,
       "cavebackground1.png",
       "ground1000.png",
       "ground4000.png",
       11,
       0,
       8,
       10,
       20,
       {{6, 20}},
       false,
       21,
       0,
       21,
       3,
       [](const LevelDescription& d) {
         allFlames(d, 2, 10000, 26, 26);
         wayRange(d, 5, 5);
         noFixedHazards(d);
         // The flames helper looks only at widths, so the height is checked here.
         for (const EnemySlot* e : placed(d)) EXPECT_EQ(e->placement->h, 40);
       }},
      {22,
       1,
       0,
       1,
       "mountains1.png",
       "ground1000.png",
       "ground4000.png",
       13,
       3,
       19,
       0,
       10,
       {{3, 10}},
       false,
       3.5,
       -6.5,
       6.5,
       8.5,
       [](const LevelDescription& d) {
         // These enemies have look 3, so allFlames cannot be used and its checks are written out,
         // with 4 units of leeway in size: 22 to 30 wide, 36 to 44 high.
         noFixedHazards(d);
         wayRange(d, 5, 5);
         for (const EnemySlot* e : placed(d)) {
           EXPECT_EQ(e->fly, 2);
           EXPECT_EQ(e->health, 10000);
           EXPECT_NEAR(e->placement->w, 26, 4);
           EXPECT_NEAR(e->placement->h, 40, 4);
         }
       }},
      {23,
       4,
       0,
       1,
       "cavebackground1.png",
       "ground1000.png",
       "ground4000.png",
       5,
       0,
       5,
       0,
       1,
       {{3, 1}},
       true,
       0,
       0,
       3.5,
       2,
       [](const LevelDescription& d) { boss(d, 3, 25, 68, 54, 1, 2); }},
      {24,
       5,
       1,
       0,
       "volcanoes1.png",
       "ground1000.png",
       "ground4000.png",
       10,
       0,
       0,
       10,
       10,
       {{6, 10}},
       false,
       21,
       0,
       21.5,
       3,
       [](const LevelDescription& d) {
         allFlames(d, 2, 10000, 74, 159);
         noFixedHazards(d);
         // 7 and 8 by turns, in slot order
         const auto p = placed(d);
         // The index counts from 0, so odd slot numbers have way 7 and even ones way 8.
         for (std::size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p[k]->way, k % 2 == 0 ? 7 : 8) << "slot " << k + 1;
       }},
      {25,
       5,
       1,
       0,
       "volcanoes1.png",
       "ground1000.png",
       "ground4000.png",
       20,
       0,
       15,
       9,
       2,
       {{6, 2}},
       false,
       15.5,
       0,
       16,
       5.5,
       [](const LevelDescription& d) {
         // The two enemies are told apart by slot: the long strip must be first and the gate
         // second. Swapping them in the level file would fail these checks.
         const EnemySlot& strip = d.enemySlots[0];
         EXPECT_EQ(strip.placement->w, 5084);
         EXPECT_EQ(strip.placement->h, 39);
         EXPECT_EQ(strip.fixedHazard, 1);
         EXPECT_EQ(strip.health, 10000);
         EXPECT_EQ(strip.way, 1);
         // it lies along the floor: below every block top it spans
         for (const Rect& b : d.groundLayout) {
           // Only blocks whose centre lies within the strip's width are compared.
           if (std::abs(b.x - strip.placement->x) < strip.placement->w / 2) {
             // Greater y is lower, so the strip's upper edge must be below the block's top.
             EXPECT_GT(strip.placement->y - strip.placement->h / 2, top(b));
           }
         }
         // Unlike the strip with its 10000, the gate has a health of 25.
         const EnemySlot& gate = d.enemySlots[1];
         EXPECT_EQ(gate.placement->w, 112);
         EXPECT_EQ(gate.placement->h, 133);
         EXPECT_EQ(gate.health, 25);
         EXPECT_EQ(gate.fixedHazard, 1);
       }},
      {26,
       5,
       1,
       0,
       "cavebackground1.png",
       "ground1000.png",
       "ground4000.png",
       3,
       0,
       0,
       4,
       15,
       {{6, 15}},
       false,
       10.5,
       0,
       10.5,
       2.5,
       [](const LevelDescription& d) {
         allFlames(d, 2, 10000, 78, 478);
         // Ways between 1 and 5 may be spread over the 15 flames as the level likes, but both ends
         // must occur.
         wayRange(d, 1, 5);
         noFixedHazards(d);
       }},
      {27,
       5,
       0,
       1,
       "cavebackground1.png",
       "ground1000.png",
       "ground4000.png",
       17,
       0,
       0,
       0,
       12,
       {{6, 12}},
       false,
       11,
       2.5,
       13,
       6,
       [](const LevelDescription& d) {
         allFlames(d, 1, 10000, 88, 261);
         wayRange(d, -7.9, 8);
         const auto p = placed(d);
         // Index 1 and index 7, which are slots 2 and 8, are the only fixed hazards here, so
         // noFixedHazards cannot be used.
         for (std::size_t k = 0; k < p.size(); ++k)
           EXPECT_EQ(p[k]->fixedHazard, k == 1 || k == 7 ? 1 : 0) << "slot " << k + 1;
         // Ties the lowest way of the range above to slot 2, and a way of 0 to slot 8.
         EXPECT_EQ(d.enemySlots[1].way, -7.9);
         EXPECT_EQ(d.enemySlots[7].way, 0);
       }},
      {28,
       0,
       0,
       1,
       "cavebackground1.png",
       "ground1000.png",
       "ground4000.png",
       13,
       0,
       0,
       0,
       18,
       {{6, 18}},
       false,
       17.5,
       2,
       19.5,
       4,
       [](const LevelDescription& d) {
         allFlames(d, 2, 10000, 144, 276);
         wayRange(d, 3, 6);
         noFixedHazards(d);
         // the way descends: no block is higher than the one before it
         std::vector<Rect> b = d.groundLayout;
         std::sort(b.begin(), b.end(), [](const Rect& a, const Rect& c) { return a.x < c.x; });
         // Greater or equal, so neighbouring blocks may be level with each other, but none may
         // step up towards the right.
         for (std::size_t k = 1; k < b.size(); ++k) EXPECT_GE(top(b[k]), top(b[k - 1])) << "block " << k;
       }},
      {29,
       4,
       0,
       1,
       "cavebackground1.png",
       "ground1000.png",
       "ground4000.png",
       5,
       0,
       4,
       0,
       1,
       {{7, 1}},
       true,
       0,
       0,
       2.5,
       3,
       [](const LevelDescription& d) {
         boss(d, 7, 50, 75, 160, 0, 5);
         // The boss helper does not look at way, so it is checked here.
         EXPECT_EQ(d.enemySlots[0].way, -2.5);
       }},
      {30,
       7,
       0,
       0,
       "ending6.png",
       nullptr,
       "ground3000.png",
       8,
       0,
       0,
       0,
       0,
       {},
       false,
       6,
       0.5,
       7.5,
       2.5,
       [](const LevelDescription& d) {
         // The empty kinds map of this row adds that no enemy is placed.
         EXPECT_FALSE(d.enemySlotsGiven) << "the ending leaves the enemy slots alone";
         // Fatal, because the next loop indexes eight pictures. Blocks 1 to 5 take pictures of
         // their own, and 6, 7 and 8 share ending6.png through the min.
         ASSERT_EQ(d.blockPictures.size(), 8u);
         for (int k = 0; k < 8; ++k)
           EXPECT_EQ(d.blockPictures[k], "images/ending" + std::to_string(std::min(k + 1, 6)) + ".png");
         // five pictures side by side, a screen each, tops just above the screen
         for (int k = 0; k < 5; ++k) {
           // Each of the five may be 440 to 520 wide and must be at least 320 high, with its top
           // from just under 40 above the screen's upper edge to just above it.
           const Rect& b = d.groundLayout[k];
           EXPECT_NEAR(b.w, 480, 40) << "block " << k + 1;
           EXPECT_GE(b.h, 320) << "block " << k + 1;
           EXPECT_LT(top(b), 0) << "block " << k + 1;
           EXPECT_GT(top(b), -40) << "block " << k + 1;
           if (k > 0) {
             // The left edge has to meet the right edge of the block before, within one unit, so
             // no slit shows between two pictures.
             EXPECT_NEAR(b.x - b.w / 2, d.groundLayout[k - 1].x + d.groundLayout[k - 1].w / 2, 1);
           }
         }
         const Rect& b1 = d.groundLayout[0];
         // His feet are 19.5 below his centre. With them no lower than the upper edge of the
         // screen, the whole of him is above it.
         EXPECT_LT(d.playerStart.y + 19.5, 0.5) << "he starts out of sight";
         EXPECT_NEAR(d.playerStart.y + 19.5, top(b1), 1) << "standing on block 1";
         EXPECT_LT(std::abs(d.playerStart.x - b1.x), b1.w / 2);
         // block 6 is where he drops into view
         const Rect& b6 = d.groundLayout[5];
         // At least 30 units lower than block 1, yet still above y 320, so he lands where he can
         // be seen.
         EXPECT_GT(top(b6), top(b1) + 30);
         EXPECT_LT(top(b6), 320);
         // the cave stands on it clear of the pause button (down to y 46)
         EXPECT_GT(d.cavePosition.y - 42.5, 46);
         EXPECT_NEAR(d.cavePosition.y + 42.5, top(b6), 1);
       }},
  };
  return r;
}

// Each test reads its level again through read(), so no test depends on what another did.
class WorldThree : public ::testing::TestWithParam<Row> {
 protected:
  LevelDescription read() {
    char name[32];
    std::snprintf(name, sizeof name, "/levels/level%02d.tmj", GetParam().level);
    LevelReadResult r = readLevelFile(std::string(HS_SOURCE_DIR) + name);
    // Faults are reported as failures, but the description is still returned and compared.
    for (const std::string& f : r.faults) ADD_FAILURE() << f;
    return r.level;
  }
};

// Of the tops at or below y, with one unit of leeway, picks the nearest: with tops at 100, 300 and
// 500 and y 250 it returns the one at 300. It returns nullptr when there is none, and otherwise a
// pointer into the description. Platforms are not considered.
const Rect* blockUnder(const LevelDescription& d, double x, double y) {
  // the highest block top at x that lies below y
  const Rect* best = nullptr;
  for (const Rect& b : d.groundLayout)
    if (b.w > 0 && x > b.x - b.w / 2 && x < b.x + b.w / 2 && top(b) >= y - 1 && (!best || top(b) < top(*best)))
      best = &b;
  return best;
}

TEST_P(WorldThree, MatchesItsCatalogueRows) {
  const Row& row = GetParam();
  const LevelDescription d = read();
  EXPECT_EQ(d.musicTrack, row.music);
  EXPECT_EQ(d.energyBarOn, row.bar);
  EXPECT_EQ(d.verticalScroll, row.vscroll);
  EXPECT_EQ(d.backdropImage, std::string("images/") + row.backdrop);
  // Level 30 has no ground texture in its row; it is drawn from block pictures, which its own
  // function checks.
  if (row.ground) {
    EXPECT_EQ(d.groundTexture, std::string("images/") + row.ground);
    EXPECT_TRUE(d.blockPictures.empty());
  }
  EXPECT_EQ(d.topTexture, std::string("images/") + row.topTexture);
  EXPECT_EQ(d.diamondBodies, 0);
  EXPECT_EQ(d.groundLayout.size(), row.blocks);
  EXPECT_EQ(d.waterLayout.size(), row.water);
  EXPECT_EQ(d.platformLayout.size(), row.platforms);
  EXPECT_EQ(d.itemLayout.size(), row.items);

  std::map<int, int> kinds;
  // Counting through the map also creates the keys, so a kind the row does not list makes the maps
  // differ.
  for (const EnemySlot* e : placed(d)) ++kinds[e->look];
  EXPECT_EQ(placed(d).size(), row.enemies);
  EXPECT_EQ(kinds, row.kinds);

  // Starting values beyond any level, replaced by the first block.
  double left = 1e9, right = -1e9, high = 1e9, low = -1e9;
  for (const Rect& b : d.groundLayout) {
    left = std::min(left, b.x - b.w / 2);
    right = std::max(right, b.x + b.w / 2);
    high = std::min(high, top(b));
    low = std::max(low, b.y + b.h / 2);
  }
  // A row's 21 screens accepts widths from 9960 up to 10200 units.
  EXPECT_EQ(screens(right - left, 480), row.extentW);
  EXPECT_EQ(screens(low - high, 320), row.extentH);

  if (!row.boss) {
    EXPECT_EQ(screens(d.cavePosition.x - d.playerStart.x, 480), row.exitRight);
    EXPECT_EQ(screens(d.cavePosition.y - d.playerStart.y, 320), row.exitDown);
  }
  // Comes last, so the general mismatches are reported even if the level's own checks stop early.
  row.notable(d);
}

TEST_P(WorldThree, StartAndCaveStandOnTheGround) {
  const Row& row = GetParam();
  const LevelDescription d = read();
  const Rect* start = blockUnder(d, d.playerStart.x, d.playerStart.y);
  // Fatal, since the block is read on the next line and again in the arena check.
  ASSERT_NE(start, nullptr) << "nothing under the start";
  // Standing means his centre is 19.5 above the top: on a top at 260 he must start at 240.5, give
  // or take one unit.
  EXPECT_NEAR(top(*start) - 19.5, d.playerStart.y, 1) << "he starts standing";
  const Rect* cave = blockUnder(d, d.cavePosition.x, d.cavePosition.y);
  ASSERT_NE(cave, nullptr) << "nothing under the cave";
  EXPECT_NEAR(top(*cave) - 42.5, d.cavePosition.y, 3) << "the cave stands on a block";
  if (row.boss) {
    // the arena floor is the block he starts on; the cave lies beyond it and above his reach
    EXPECT_TRUE(d.cavePosition.x > start->x + start->w / 2 || d.cavePosition.x < start->x - start->w / 2);
    // The cave's foot must be more than 300 above the arena floor; being off to the side is not
    // enough.
    EXPECT_LT(d.cavePosition.y + 42.5, top(*start) - 300);
  }
}

// With the camera following him up and down, a fall never ends the life: every
// x between the start and the cave needs ground somewhere below.
TEST_P(WorldThree, VerticalScrollingLevelsHaveAFloorUnderEveryDrop) {
  const Row& row = GetParam();
  if (!row.vscroll) GTEST_SKIP() << "falling out restarts this level";
  // In an arena the cave lies past the walls, so the stretch between start and cave is not one he
  // walks.
  if (row.boss) GTEST_SKIP() << "a closed arena";
  const LevelDescription d = read();
  const double from = std::min(d.playerStart.x, d.cavePosition.x), to = std::max(d.playerStart.x, d.cavePosition.x);
  // The ends are put in order first, so the scan runs left to right on either side. Block edges
  // are stretched by 10 units, so gaps of less than 20 between neighbours pass.
  for (double x = from; x <= to; x += 4) {
    // Only blocks whose top is no higher than his starting centre count as floor. A ledge further
    // up does not, as he could still drop past it.
    bool floor = false;
    for (const Rect& b : d.groundLayout)
      if (b.w > 0 && x > b.x - b.w / 2 - 10 && x < b.x + b.w / 2 + 10 && top(b) >= d.playerStart.y) floor = true;
    EXPECT_TRUE(floor) << "a bottomless drop at x " << x;
    // One report is enough; without this a wide hole would give a failure at each step of 4 units.
    if (!floor) break;
  }
}

// A player who keeps moving at 5 units a frame (slower than a run, for the waits)
// never starves: the full bar lasts 765 frames and each piece of meat adds 153.
TEST_P(WorldThree, MeatKeepsAMovingPlayerFed) {
  const Row& row = GetParam();
  if (!row.bar) GTEST_SKIP() << "no hunger on this level";
  const LevelDescription d = read();
  std::vector<double> meals;
  for (const Point& m : d.itemLayout) meals.push_back(m.x);
  std::sort(meals.begin(), meals.end());
  // For level 21, 21 screens are 10080 units or 2016 frames, and the bar with ten meals lasts 765
  // + 10 * 153 = 2295, if the meat is well spread. The first piece must come within 3825 units.
  double frames = 765;
  double x = d.playerStart.x;
  for (double m : meals) {
    // He only walks to the right here, so meat behind the start is passed over. The levels of this
    // world that have the bar on all have their cave to the right.
    if (m < x) continue;
    frames -= (m - x) / 5;
    // Checked before the meal is added, when the bar is at its lowest.
    EXPECT_GT(frames, 0) << "starved before the meat at " << m;
    frames += 153;
    x = m;
  }
  // The last stretch runs from the last piece eaten to the cave, with no more food on it.
  EXPECT_GT(frames - (d.cavePosition.x - x) / 5, 0) << "starved before the cave";
}

// Naming the tests by level keeps the names unique and lets a filter pick one level.
INSTANTIATE_TEST_SUITE_P(Catalogue, WorldThree, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace hs::test
