// The 30 shipped levels against the level catalogue, one row each: settings,
// counts, enemies by kind, where the cave lies and how far the ground reaches;
// then the fairness checks that hold for every level they apply to: footing,
// the reach of every jump on the way, hunger, no bottomless drop, and pools sunk
// in the ground with a bank to climb out. What is odd about one level is in its
// notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/harness.h"
#include "world/level_file.h"

namespace hs::test {
namespace {

// What the caveman can do, measured in the game: a held jump rises 103 units and
// keeps him in the air 39 frames; he runs 250 units a second.
constexpr double kJumpRise = 100;
constexpr double kJumpGap = 150;
// The hunger bar: 15 steps of 51 frames, and meat gives back 3 steps.
constexpr double kBarSteps = 15, kStepFrames = 51, kMeatSteps = 3;
constexpr double kFullBar = kBarSteps * kStepFrames, kMeal = kMeatSteps * kStepFrames;
// Three quarters of a run, 6 units a frame, towards the cave: the pace any
// player keeps up who does not dawdle. Level 17 (29 screens) leaves no room for less.
constexpr double kPace = 6;

using Notes = std::function<void(const LevelDescription&)>;

struct Row {
  int level;
  int music, bar, vscroll;
  const char* backdrop;
  const char* ground;  // nullptr: block pictures
  const char* top;
  std::size_t blocks, water, platforms, items, enemies;
  std::map<int, int> kinds;    // look -> how many placed
  double exitRight, exitDown;  // screens from the start to the cave, rounded to halves; boss levels: 0
  double extentW, extentH;     // screens the ground blocks cover
  Notes notes;                 // the odd facts; none: every enemy is 70 by 51 with health 1
};

void PrintTo(const Row& r, std::ostream* os) { *os << "level " << r.level; }

bool isBoss(int level) { return level == 5 || level == 10 || level == 23 || level == 29; }
double screens(double units, double screen) { return std::round(units / screen * 2) / 2; }
double top(const Rect& r) { return r.y - r.h / 2; }

std::vector<const EnemySlot*> placed(const LevelDescription& d) {
  std::vector<const EnemySlot*> out;
  for (const EnemySlot& e : d.enemySlots)
    if (e.placement) out.push_back(&e);
  return out;
}

bool sized(const EnemySlot* e, double w, double h) { return e->placement->w == w && e->placement->h == h; }

/// How many placed enemies of `look` pass `f`.
int count(const LevelDescription& d, int look, const std::function<bool(const EnemySlot*)>& f) {
  int n = 0;
  for (const EnemySlot* e : placed(d)) n += e->look == look && f(e) ? 1 : 0;
  return n;
}

void noShotsNorFixedHazards(const LevelDescription& d) {
  for (const EnemySlot* e : placed(d)) {
    EXPECT_FALSE(e->shoots.has_value()) << "look " << e->look << " shoots";
    EXPECT_EQ(e->fixedHazard, 0) << "look " << e->look;
  }
}

// Every placed slot is a flame with this fly and health, from wMin to wMax wide.
void allFlames(const LevelDescription& d, int fly, double health, double wMin, double wMax) {
  double lo = 1e9, hi = -1e9;
  for (const EnemySlot* e : placed(d)) {
    EXPECT_EQ(e->fly, fly);
    EXPECT_EQ(e->health, health);
    lo = std::min(lo, e->placement->w);
    hi = std::max(hi, e->placement->w);
  }
  EXPECT_EQ(lo, wMin) << "narrowest flame";
  EXPECT_EQ(hi, wMax) << "widest flame";
}

void wayRange(const LevelDescription& d, double lo, double hi) {
  double mn = 1e9, mx = -1e9;
  for (const EnemySlot* e : placed(d)) mn = std::min(mn, e->way), mx = std::max(mx, e->way);
  EXPECT_EQ(mn, lo);
  EXPECT_EQ(mx, hi);
}

void boss(const LevelDescription& d, int look, double health, double w, double h, double way, int fly,
          std::optional<int> shoots) {
  const EnemySlot& b = d.enemySlots[0];
  ASSERT_TRUE(b.placement.has_value()) << "the boss is slot 1";
  EXPECT_EQ(b.look, look);
  EXPECT_EQ(b.health, health);
  EXPECT_TRUE(sized(&b, w, h)) << b.placement->w << " by " << b.placement->h;
  if (!std::isnan(way)) {
    EXPECT_EQ(b.way, way);
  }
  EXPECT_EQ(b.fly, fly);
  EXPECT_EQ(b.shoots, shoots);
  EXPECT_EQ(b.fixedHazard, 0);
}

auto standard = [](const EnemySlot* e) { return sized(e, 70, 51) && e->health == 1; };

// ---- the notes: what is odd about one level ----

void level1(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  // Walkers go straight on until something blocks them: on the first level each
  // walks a dip between two higher blocks.
  auto blockAt = [&](double x) -> const Rect* {
    for (const Rect& b : d.groundLayout)
      if (x > b.x - b.w / 2 && x < b.x + b.w / 2) return &b;
    return nullptr;
  };
  for (const EnemySlot* e : placed(d)) {
    if (e->fly != 0) continue;
    const Rect* floor = blockAt(e->placement->x);
    ASSERT_NE(floor, nullptr);
    const Rect* before = blockAt(floor->x - floor->w / 2 - 1);
    const Rect* after = blockAt(floor->x + floor->w / 2 + 1);
    ASSERT_TRUE(before && after) << "a walker at " << e->placement->x << " would walk off into a pit";
    EXPECT_LT(top(*before), top(*floor) - 20);
    EXPECT_LT(top(*after), top(*floor) - 20);
  }
  EXPECT_EQ(count(d, kTriceratops, [](auto e) { return sized(e, 77, 39) && e->fly == 0 && e->health == 1; }), 3);
  EXPECT_EQ(count(d, kPterodactyl, [](auto e) { return sized(e, 30, 40) && e->fly == 1 && e->health == 1; }), 1);
}

void level3(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  EXPECT_EQ(count(d, kRaptor, standard), 6);
  EXPECT_EQ(count(d, kTriceratops, [](auto e) { return sized(e, 77, 39) && e->health == 1; }), 3);
  EXPECT_EQ(count(d, kPterodactyl, [](auto e) { return sized(e, 76, 51) && e->fly == 1; }), 2);
  EXPECT_EQ(count(d, kWasp, [](auto e) { return sized(e, 52, 42) && e->fly == 1; }), 1);
}

void level5(const LevelDescription& d) { boss(d, kTriceratops, 20, 99, 72, -1.5, 0, std::nullopt); }

void level6(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  EXPECT_EQ(count(d, kWasp, [](auto e) { return sized(e, 26, 40) && e->fly == 1 && e->health == 1; }), 11);
  // Five pterodactyls that walk with no health: they die on the first frame.
  EXPECT_EQ(count(d, kPterodactyl, [](auto e) { return sized(e, 26, 40) && e->fly == 0 && e->health == 0; }), 5);
  EXPECT_EQ(count(d, kFlame, [](auto e) { return sized(e, 1389, 48) && e->health == 1000 && e->way == 1; }), 1);
  EXPECT_EQ(count(d, kRaptor, [](auto e) { return sized(e, 26, 40) && e->health == 3; }), 1);
}

void level7(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  EXPECT_EQ(
      count(d, kFlame, [](auto e) { return sized(e, 92, 65) && e->fly == 3 && e->way == 2.5 && e->health == 1000; }),
      1);
  EXPECT_EQ(count(d, kFish, [](auto e) { return standard(e) && e->fly == 1; }), 18);
  EXPECT_EQ(count(d, kFish, [](auto e) { return e->way == -5; }), 1);
}

void level8(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  // Six fast walkers.
  EXPECT_EQ(count(d, kRaptor, [](auto e) { return standard(e) && e->way == 5; }), 3);
  EXPECT_EQ(count(d, kBrontosaurus, [](auto e) { return standard(e) && e->way == 5; }), 3);
  EXPECT_EQ(count(d, kRaptor, standard), 5);
  EXPECT_EQ(count(d, kBrontosaurus, standard), 5);
  EXPECT_EQ(count(d, kTriceratops, [](auto e) { return sized(e, 77, 39); }), 1);
}

void level10(const LevelDescription& d) {
  boss(d, kFish, 30, 219.5, 90.5, -2, 1, std::nullopt);
  EXPECT_EQ(d.diamondBodies, 1);
}

void level13(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  EXPECT_EQ(count(d, kRaptor,
                  [](auto e) {
                    const Rect& p = *e->placement;
                    return e->health == 5 && p.w >= 51 && p.w <= 61 && p.h >= 69 && p.h <= 73;
                  }),
            3);
  EXPECT_EQ(count(d, kFlame, [](auto e) { return sized(e, 715, 58) && e->health == 1000; }), 1);
  const auto small = [](const EnemySlot* e) {
    const Rect& p = *e->placement;
    return e->health == 1 && std::abs(p.w - 130) <= 10 && std::abs(p.h - 60) <= 5;
  };
  EXPECT_EQ(count(d, kFlame, small), 2);
  EXPECT_EQ(count(d, kFlame, [&](auto e) { return small(e) && e->way == 3; }), 1);
}

void level14(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  const std::vector<double> rising = {4, 8, 16, 25, 30, 30, 35, 40};
  std::vector<const EnemySlot*> strong;
  for (const EnemySlot* e : placed(d))
    if (e->health > 1) strong.push_back(e);
  ASSERT_EQ(strong.size(), rising.size());
  std::sort(strong.begin(), strong.end(), [](auto a, auto b) { return a->health < b->health; });
  for (std::size_t i = 0; i < strong.size(); ++i) {
    EXPECT_EQ(strong[i]->health, rising[i]);
    if (i > 0) {
      EXPECT_GE(strong[i]->placement->w, strong[i - 1]->placement->w) << "the stronger, the larger";
    }
  }
  EXPECT_TRUE(sized(strong.front(), 39, 55));
  EXPECT_TRUE(sized(strong.back(), 96, 90));
  EXPECT_EQ(count(d, kRaptor, [](auto e) { return e->health == 1 && sized(e, 30, 37); }), 2);
  EXPECT_EQ(count(d, kRaptor, [](auto e) { return e->health == 1 && sized(e, 83, 87); }), 1);
}

void level15(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  // He starts on a platform; the way crosses 14 platforms, then pillars 16 wide.
  bool onPlatform = false;
  for (const PlatformPlacement& p : d.platformLayout)
    if (std::abs(p.x - d.playerStart.x) < 23 && std::abs(p.y - 6.5 - (d.playerStart.y + 19.5)) < 1) onPlatform = true;
  EXPECT_TRUE(onPlatform) << "he starts standing on a platform";
  double lastPlatform = -1e9;
  for (const PlatformPlacement& p : d.platformLayout) lastPlatform = std::max(lastPlatform, p.x);
  int pillars = 0;
  for (const Rect& b : d.groundLayout) {
    if (b.w == 16) {
      ++pillars;
      EXPECT_GT(b.x, lastPlatform) << "the pillars come after the platforms";
    } else {
      EXPECT_GT(b.x - b.w / 2, lastPlatform) << "no ground under the platform chain";
    }
  }
  EXPECT_GE(pillars, 3);
}

void level16(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  EXPECT_EQ(count(d, kRaptor, [](auto e) { return e->health == 10 && sized(e, 85, 93); }), 1);
  EXPECT_EQ(count(d, kRaptor, standard), 1);
  EXPECT_EQ(count(d, kPterodactyl, [](auto e) { return sized(e, 26, 42); }), 1);
  EXPECT_EQ(count(d, kPterodactyl, standard), 12);
}

void level17(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  for (const EnemySlot* e : placed(d)) EXPECT_TRUE(sized(e, 70, 51) && e->health == 10);
}

void level18(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  for (const EnemySlot* e : placed(d)) {
    const Rect& p = *e->placement;
    EXPECT_EQ(e->health, 7);
    EXPECT_TRUE(p.w >= 170 && p.w <= 199 && p.h >= 207 && p.h <= 227) << p.w << " by " << p.h;
  }
}

void level19(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  EXPECT_EQ(count(d, kWasp,
                  [](auto e) {
                    const Rect& p = *e->placement;
                    return e->health == 3 && e->fly == 1 && p.w >= 24 && p.w <= 34 && p.h >= 25 && p.h <= 31;
                  }),
            10);
  EXPECT_EQ(count(d, kRaptor, standard), 9);
}

void level21(const LevelDescription& d) {
  allFlames(d, 2, 10000, 26, 26);
  wayRange(d, 5, 5);
  noShotsNorFixedHazards(d);
  for (const EnemySlot* e : placed(d)) EXPECT_EQ(e->placement->h, 40);
}

void level22(const LevelDescription& d) {
  noShotsNorFixedHazards(d);
  wayRange(d, 5, 5);
  for (const EnemySlot* e : placed(d)) {
    EXPECT_EQ(e->fly, 2);
    EXPECT_EQ(e->health, 10000);
    EXPECT_NEAR(e->placement->w, 26, 4);
    EXPECT_NEAR(e->placement->h, 40, 4);
  }
}

void level23(const LevelDescription& d) { boss(d, kWasp, 25, 68, 54, NAN, 1, 2); }

void level24(const LevelDescription& d) {
  allFlames(d, 2, 10000, 74, 159);
  noShotsNorFixedHazards(d);
  // 7 and 8 by turns, in slot order.
  const auto p = placed(d);
  for (std::size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p[k]->way, k % 2 == 0 ? 7 : 8) << "slot " << k + 1;
}

void level25(const LevelDescription& d) {
  const EnemySlot& strip = d.enemySlots[0];
  EXPECT_TRUE(sized(&strip, 5084, 39));
  EXPECT_EQ(strip.fixedHazard, 1);
  EXPECT_EQ(strip.health, 10000);
  EXPECT_EQ(strip.way, 1);
  // It lies along the floor: below every block top it spans.
  for (const Rect& b : d.groundLayout)
    if (std::abs(b.x - strip.placement->x) < strip.placement->w / 2) {
      EXPECT_GT(strip.placement->y - strip.placement->h / 2, top(b));
    }
  const EnemySlot& gate = d.enemySlots[1];
  EXPECT_TRUE(sized(&gate, 112, 133));
  EXPECT_EQ(gate.health, 25);
  EXPECT_EQ(gate.fixedHazard, 1);
  // A fixed hazard walks through everything: the gate comes on a unit a frame
  // once it is in the walking window, until 25 hammers bring it down.
  EXPECT_EQ(gate.fly, 0);
  EXPECT_EQ(gate.way, -1);
}

void level26(const LevelDescription& d) {
  allFlames(d, 2, 10000, 78, 478);
  wayRange(d, 1, 5);
  noShotsNorFixedHazards(d);
}

void level27(const LevelDescription& d) {
  allFlames(d, 1, 10000, 88, 261);
  wayRange(d, -7.9, 8);
  const auto p = placed(d);
  for (std::size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p[k]->fixedHazard, k == 1 || k == 7 ? 1 : 0) << "slot " << k + 1;
  EXPECT_EQ(d.enemySlots[1].way, -7.9);
  EXPECT_EQ(d.enemySlots[7].way, 0);
}

void level28(const LevelDescription& d) {
  allFlames(d, 2, 10000, 144, 276);
  wayRange(d, 3, 6);
  noShotsNorFixedHazards(d);
  // The way descends: no block is higher than the one before it.
  std::vector<Rect> b = d.groundLayout;
  std::sort(b.begin(), b.end(), [](const Rect& a, const Rect& c) { return a.x < c.x; });
  for (std::size_t k = 1; k < b.size(); ++k) EXPECT_GE(top(b[k]), top(b[k - 1])) << "block " << k;
}

void level29(const LevelDescription& d) { boss(d, kTrex, 50, 75, 160, -2.5, 0, 5); }

void level30(const LevelDescription& d) {
  EXPECT_FALSE(d.enemySlotsGiven) << "the ending leaves the enemy slots alone";
  ASSERT_EQ(d.blockPictures.size(), 8u);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(d.blockPictures[k], "images/ending" + std::to_string(std::min(k + 1, 6)) + ".png");
  // Five pictures side by side, a screen each, tops just above the screen.
  for (int k = 0; k < 5; ++k) {
    const Rect& b = d.groundLayout[k];
    EXPECT_NEAR(b.w, 480, 40) << "block " << k + 1;
    EXPECT_GE(b.h, 320) << "block " << k + 1;
    EXPECT_LT(top(b), 0) << "block " << k + 1;
    EXPECT_GT(top(b), -40) << "block " << k + 1;
    if (k > 0) {
      EXPECT_NEAR(b.x - b.w / 2, d.groundLayout[k - 1].x + d.groundLayout[k - 1].w / 2, 1);
    }
  }
  const Rect& b1 = d.groundLayout[0];
  EXPECT_LT(d.playerStart.y + 19.5, 0.5) << "he starts out of sight";
  EXPECT_NEAR(d.playerStart.y + 19.5, top(b1), 1) << "standing on block 1";
  // Block 6 is where he drops into view: standing on it, he is whole on the screen.
  const Rect& b6 = d.groundLayout[5];
  EXPECT_GT(top(b6), top(b1) + 30);
  EXPECT_GE(top(b6) - 39, 0);
  EXPECT_LT(top(b6), 320);
  EXPECT_NEAR(d.cavePosition.y + 42.5, top(b6), 1) << "the cave stands on the ground he walks";
  // Where the camera stops: he meets the cave with his centre at most at the
  // band's right edge (240), so the cave ends within 240 + 10 + 85 = 335 of the
  // screen, left of the pause button (from x 434), and above the controls (from y 245).
  EXPECT_LT(240 + 10 + 85, 434);
  EXPECT_LT(d.cavePosition.y + 42.5, 245);
}

// The kinds and modes the levels use: for each kind in each mode, the levels that
// place it, its hit points and its step. A placed enemy fits exactly one line.
struct Mode {
  int look, fly;
  std::vector<int> levels;
  std::function<bool(double)> health, way;
};

std::function<bool(double)> oneOf(std::vector<double> v) {
  return [v](double x) { return std::find(v.begin(), v.end(), x) != v.end(); };
}
std::function<bool(double)> within(double lo, double hi) {
  return [lo, hi](double x) { return x >= lo && x <= hi; };
}

// clang-format off
const std::vector<Mode>& modes() {
  static const std::vector<Mode> m = {
    {kRaptor, 0, {2, 3, 4, 6, 8, 9, 11, 13, 14, 16, 19}, [](double h) { return h == 1 || (h >= 3 && h <= 40); }, oneOf({-1, 1, 5})},
    {kPterodactyl, 1, {1, 3, 9, 13, 16}, oneOf({1}), oneOf({-1, 1})},
    {kPterodactyl, 0, {6}, oneOf({0}), oneOf({-1})},
    {kTriceratops, 0, {1, 3, 5, 8, 12, 20}, oneOf({1, 20}), oneOf({-1, 1, -1.5})},
    {kWasp, 1, {3, 6, 15, 19, 23}, oneOf({1, 3, 25}), oneOf({-1, 1})},
    {kWasp, 2, {22}, oneOf({10000}), oneOf({5})},
    {kBrontosaurus, 0, {4, 8, 17, 18}, oneOf({1, 7, 10}), oneOf({-1, 1, 5})},
    {kFish, 1, {4, 7, 10}, oneOf({1, 30}), within(-5, 1)},
    {kFlame, 0, {6, 13, 25}, oneOf({1, 25, 1000, 10000}), oneOf({-1, 1, 3})},
    {kFlame, 1, {27}, oneOf({10000}), within(-7.9, 8)},
    {kFlame, 2, {21, 24, 26, 28}, oneOf({10000}), within(1, 8)},
    {kFlame, 3, {7}, oneOf({1000}), oneOf({2.5})},
    {kTrex, 0, {29}, oneOf({50}), oneOf({-2.5})},
  };
  return m;
}
// clang-format on

// clang-format off
const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
    // level music bar vscroll backdrop ground top | blocks water platforms items enemies | kinds | exit | extent | notes
    {1, 1, 1, 0, "mountains1.png", "ground2000.png", "ground4000.png", 8, 0, 2, 9, 4, {{kTriceratops, 3}, {kPterodactyl, 1}}, 8, 0, 8.5, 1.5, level1},
    {2, 1, 1, 0, "rockies1.png", "ground1000.png", "ground3000.png", 9, 1, 7, 7, 8, {{kRaptor, 8}}, 9.5, 0, 10, 2, {}},
    {3, 1, 1, 0, "mountain3.png", "ground1000.png", "ground3000.png", 14, 0, 5, 8, 12, {{kRaptor, 6}, {kTriceratops, 3}, {kPterodactyl, 2}, {kWasp, 1}}, 9, 0, 9.5, 1.5, level3},
    {4, 3, 1, 0, "cavebackground1.png", "ground1000.png", "ground4000.png", 9, 2, 2, 7, 11, {{kFish, 6}, {kRaptor, 3}, {kBrontosaurus, 2}}, 10.5, 0, 11, 3, {}},
    {5, 4, 0, 0, "cavebackground1.png", "ground1000.png", "ground4000.png", 4, 0, 1, 0, 1, {{kTriceratops, 1}}, 0, 0, 3.5, 1.5, level5},
    {6, 3, 0, 1, "cavebackground1.png", "ground1000.png", "ground4000.png", 16, 0, 14, 0, 18, {{kWasp, 11}, {kPterodactyl, 5}, {kFlame, 1}, {kRaptor, 1}}, 7.5, 1.5, 8.5, 6.5, level6},
    {7, 2, 0, 1, "cavebackground1.png", "ground1000.png", "ground4000.png", 11, 2, 0, 0, 19, {{kFish, 18}, {kFlame, 1}}, 0, -1, 8, 8, level7},
    {8, 1, 1, 0, "mountains1.png", "ground1000.png", "ground3000.png", 9, 0, 5, 5, 11, {{kRaptor, 5}, {kBrontosaurus, 5}, {kTriceratops, 1}}, -6.5, 0, 8, 2.5, level8},
    {9, 2, 0, 1, "cavebackground1.png", "ground3.png", "ground5000.png", 11, 0, 13, 0, 17, {{kRaptor, 12}, {kPterodactyl, 5}}, 2.5, -2.5, 7.5, 4.5, {}},
    {10, 4, 0, 0, "cavebackground1.png", "ground3.png", "ground5000.png", 6, 3, 1, 1, 1, {{kFish, 1}}, 0, 0, 3, 1.5, level10},
    {11, 1, 1, 1, "mountains1.png", "ground1000.png", "ground3000.png", 9, 1, 0, 8, 12, {{kRaptor, 12}}, 15, 2, 15.5, 3.5, {}},
    {12, 1, 1, 0, "rockies1.png", "ground1000.png", "ground3000.png", 9, 3, 7, 3, 7, {{kTriceratops, 7}}, 9.5, 0, 10, 3, {}},
    {13, 1, 1, 1, "mountain3.png", "ground1000.png", "ground4000.png", 10, 1, 10, 9, 12, {{kRaptor, 5}, {kPterodactyl, 4}, {kFlame, 3}}, 8, 0, 9, 3, level13},
    {14, 1, 0, 1, "rockies1.png", "ground1000.png", "ground4000.png", 14, 0, 0, 0, 20, {{kRaptor, 20}}, 0, 4, 4.5, 6.5, level14},
    {15, 3, 1, 0, "cavebackground1.png", "ground1000.png", "ground4000.png", 8, 0, 14, 3, 10, {{kWasp, 10}}, 7.5, 0, 3.5, 2.5, level15},
    {16, 1, 1, 0, "mountain3.png", "ground1000.png", "ground4000.png", 9, 0, 15, 4, 15, {{kPterodactyl, 13}, {kRaptor, 2}}, 9.5, 0, 10, 2.5, level16},
    {17, 3, 1, 1, "cavebackground1.png", "ground1000.png", "ground3000.png", 8, 2, 6, 12, 19, {{kBrontosaurus, 19}}, 29, 0, 29.5, 2.5, level17},
    {18, 1, 0, 0, "mountains1.png", "ground1000.png", "ground3000.png", 8, 0, 12, 0, 6, {{kBrontosaurus, 6}}, 16, 0, 16, 3, level18},
    {19, 3, 0, 1, "cavebackground1.png", "ground1000.png", "ground4000.png", 15, 1, 18, 0, 19, {{kWasp, 10}, {kRaptor, 9}}, -2.5, -5.5, 8.5, 8, level19},
    {20, 1, 1, 0, "rockies1.png", "ground1000.png", "ground3000.png", 16, 1, 6, 7, 19, {{kTriceratops, 19}}, 12.5, 0, 13, 3, {}},
    {21, 3, 1, 0, "cavebackground1.png", "ground1000.png", "ground4000.png", 11, 0, 8, 10, 20, {{kFlame, 20}}, 21, 0, 21, 3, level21},
    {22, 1, 0, 1, "mountains1.png", "ground1000.png", "ground4000.png", 13, 3, 19, 0, 10, {{kWasp, 10}}, 3.5, -6.5, 6.5, 8.5, level22},
    {23, 4, 0, 1, "cavebackground1.png", "ground1000.png", "ground4000.png", 5, 0, 5, 0, 1, {{kWasp, 1}}, 0, 0, 3.5, 2, level23},
    {24, 5, 1, 0, "volcanoes1.png", "ground1000.png", "ground4000.png", 10, 0, 0, 10, 10, {{kFlame, 10}}, 21, 0, 21.5, 3, level24},
    {25, 5, 1, 0, "volcanoes1.png", "ground1000.png", "ground4000.png", 20, 0, 15, 9, 2, {{kFlame, 2}}, 15.5, 0, 16, 5.5, level25},
    {26, 5, 1, 0, "cavebackground1.png", "ground1000.png", "ground4000.png", 3, 0, 0, 4, 15, {{kFlame, 15}}, 10.5, 0, 10.5, 2.5, level26},
    {27, 5, 0, 1, "cavebackground1.png", "ground1000.png", "ground4000.png", 17, 0, 0, 0, 12, {{kFlame, 12}}, 11, 2.5, 13, 6, level27},
    {28, 0, 0, 1, "cavebackground1.png", "ground1000.png", "ground4000.png", 13, 0, 0, 0, 18, {{kFlame, 18}}, 17.5, 2, 19.5, 4, level28},
    {29, 4, 0, 1, "cavebackground1.png", "ground1000.png", "ground4000.png", 5, 0, 4, 0, 1, {{kTrex, 1}}, 0, 0, 2.5, 3, level29},
    {30, 7, 0, 0, "ending6.png", nullptr, "ground3000.png", 8, 0, 0, 0, 0, {}, 6, 0, 7.5, 2.5, level30},
  };
  return r;
}
// clang-format on

std::vector<Row> rowsWhere(const std::function<bool(const Row&)>& f) {
  std::vector<Row> out;
  for (const Row& r : rows())
    if (f(r)) out.push_back(r);
  return out;
}

LevelDescription readShipped(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "/levels/level%02d.tmj", level);
  LevelReadResult r = readLevelFile(std::string(HS_SOURCE_DIR) + name);
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
  return r.level;
}

std::string levelName(const ::testing::TestParamInfo<Row>& i) {
  char name[16];
  std::snprintf(name, sizeof name, "Level%02d", i.param.level);
  return name;
}

class Catalogue : public ::testing::TestWithParam<Row> {
 protected:
  const Row& row() const { return GetParam(); }
  LevelDescription d = readShipped(GetParam().level);
};

// ---- the rows ----

TEST_P(Catalogue, SettingsAndCountsAreTheRows) {
  EXPECT_EQ(d.musicTrack, row().music);
  EXPECT_EQ(d.energyBarOn, row().bar);
  EXPECT_EQ(d.verticalScroll, row().vscroll);
  EXPECT_EQ(d.backdropImage, std::string("images/") + row().backdrop);
  if (row().ground) {
    EXPECT_EQ(d.groundTexture, std::string("images/") + row().ground);
    EXPECT_TRUE(d.blockPictures.empty());
  }
  EXPECT_EQ(d.topTexture, std::string("images/") + row().top);
  EXPECT_EQ(d.diamondBodies, row().level == 10 ? 1 : 0);
  EXPECT_EQ(d.groundLayout.size(), row().blocks);
  EXPECT_EQ(d.waterLayout.size(), row().water);
  EXPECT_EQ(d.platformLayout.size(), row().platforms);
  EXPECT_EQ(d.itemLayout.size(), row().items);
}

TEST_P(Catalogue, EnemiesAreTheKindsOfTheRow) {
  const auto es = placed(d);
  ASSERT_EQ(es.size(), row().enemies);
  // The placed slots come first, with no spare slot among them.
  for (std::size_t k = 0; k < row().enemies; ++k)
    EXPECT_TRUE(d.enemySlots[k].placement.has_value()) << "slot " << k + 1;
  std::map<int, int> kinds;
  for (const EnemySlot* e : es) ++kinds[e->look];
  EXPECT_EQ(kinds, row().kinds);
  if (row().notes) {
    row().notes(d);
    return;
  }
  noShotsNorFixedHazards(d);
  for (const EnemySlot* e : es) {
    EXPECT_TRUE(standard(e)) << "look " << e->look << ": " << e->placement->w << " by " << e->placement->h
                             << ", health " << e->health;
    const bool flier = e->look == kPterodactyl || e->look == kWasp || e->look == kFish;
    EXPECT_EQ(e->fly, flier ? 1 : 0) << "look " << e->look;
  }
}

TEST_P(Catalogue, EveryEnemyIsInAModeItsKindHasOnThisLevel) {
  for (std::size_t k = 0; k < d.enemySlots.size(); ++k) {
    const EnemySlot& e = d.enemySlots[k];
    if (!e.placement) continue;
    const Mode* mode = nullptr;
    for (const Mode& m : modes())
      if (m.look == e.look && m.fly == e.fly &&
          std::find(m.levels.begin(), m.levels.end(), row().level) != m.levels.end())
        mode = &m;
    if (!mode) {
      ADD_FAILURE() << "slot " << k + 1 << ": look " << e.look << " in mode " << e.fly << " is not used on this level";
      continue;
    }
    EXPECT_TRUE(mode->health(e.health)) << "slot " << k + 1 << ": health " << e.health;
    EXPECT_TRUE(mode->way(e.way)) << "slot " << k + 1 << ": way " << e.way;
  }
}

TEST_P(Catalogue, ExitAndExtentAreTheRows) {
  ASSERT_FALSE(d.groundLayout.empty());
  double left = 1e9, right = -1e9, high = 1e9, low = -1e9;
  for (const Rect& b : d.groundLayout) {
    left = std::min(left, b.x - b.w / 2);
    right = std::max(right, b.x + b.w / 2);
    high = std::min(high, top(b));
    low = std::max(low, b.y + b.h / 2);
  }
  EXPECT_EQ(screens(right - left, 480), row().extentW);
  EXPECT_EQ(screens(low - high, 320), row().extentH);
  if (isBoss(row().level)) return;
  EXPECT_EQ(screens(d.cavePosition.x - d.playerStart.x, 480), row().exitRight);
  EXPECT_EQ(screens(d.cavePosition.y - d.playerStart.y, 320), row().exitDown);
}

INSTANTIATE_TEST_SUITE_P(Levels, Catalogue, ::testing::ValuesIn(rows()), levelName);

// ---- fairness ----

/// The block or platform whose top is at `feet` under x, within `slack`.
bool standsOn(const LevelDescription& d, double x, double feet, double slack, bool platformsToo) {
  for (const Rect& b : d.groundLayout)
    if (x > b.x - b.w / 2 && x < b.x + b.w / 2 && std::abs(top(b) - feet) <= slack) return true;
  if (platformsToo)
    for (const PlatformPlacement& p : d.platformLayout)
      if (std::abs(p.x - x) < 23 && std::abs(p.y - 6.5 - feet) <= slack) return true;
  return false;
}

bool solidAt(const LevelDescription& d, double x, double y) {
  for (const Rect& b : d.groundLayout)
    if (std::abs(x - b.x) <= b.w / 2 && std::abs(y - b.y) <= b.h / 2) return true;
  return false;
}

class Footing : public Catalogue {};

// He starts standing, the cave stands on the ground, every walker stands on a
// block, and no meat is buried.
TEST_P(Footing, StartCaveAndWalkersStandOnSomething) {
  EXPECT_TRUE(standsOn(d, d.playerStart.x, d.playerStart.y + 19.5, 1, true)) << "the start hangs in the air";
  EXPECT_TRUE(standsOn(d, d.cavePosition.x, d.cavePosition.y + 42.5, 3, false)) << "the cave hangs in the air";
  for (const EnemySlot* e : placed(d)) {
    // Hazards hold still, and a walker with no health dies before it can fall.
    if (e->fly != 0 || e->fixedHazard || e->health <= 0 || e->look == kFlame) continue;
    const Rect& p = *e->placement;
    EXPECT_TRUE(standsOn(d, p.x, p.y + p.h / 2, 1, false)) << "a walker at " << p.x << ", " << p.y;
  }
  for (const Point& m : d.itemLayout)
    EXPECT_FALSE(solidAt(d, m.x, m.y)) << "meat at " << m.x << ", " << m.y << " is inside the ground";
}

INSTANTIATE_TEST_SUITE_P(Levels, Footing, ::testing::ValuesIn(rows()), levelName);

class Arena : public Catalogue {};

// Boss levels are closed arenas: a wall he cannot jump stands between him and the
// cave, or the cave lies far above his reach.
TEST_P(Arena, TheCaveCannotBeReached) {
  bool walled = false;
  for (const Rect& b : d.groundLayout) {
    const bool between = (b.x - d.playerStart.x) * (d.cavePosition.x - b.x) > 0;
    if (between && top(b) < d.playerStart.y - 150) walled = true;
  }
  const bool caveAbove = d.cavePosition.y + 42.5 < d.playerStart.y + 19.5 - 300;
  EXPECT_TRUE(walled || caveAbove) << "the cave can be walked to";
}

INSTANTIATE_TEST_SUITE_P(Bosses, Arena, ::testing::ValuesIn(rowsWhere([](const Row& r) { return isBoss(r.level); })),
                         levelName);

// Something he can stand on: a block's top, a platform, or the top of water he
// can swim up to.
struct Surface {
  double left, right, y;
  bool water = false;
};

std::vector<Surface> surfaces(const LevelDescription& d) {
  std::vector<Surface> out;
  for (const Rect& b : d.groundLayout)
    if (b.w > 0) out.push_back({b.x - b.w / 2, b.x + b.w / 2, top(b)});
  for (const PlatformPlacement& p : d.platformLayout) out.push_back({p.x - 23, p.x + 23, p.y - 6.5});
  for (const Rect& w : d.waterLayout) out.push_back({w.x - w.w / 2, w.x + w.w / 2, top(w), true});
  return out;
}

/// Whether a jump (or a swim up) takes him from a to b.
bool jumpable(const Surface& a, const Surface& b, const std::vector<Rect>& water) {
  const double gap = std::max({0.0, b.left - a.right, a.left - b.right});
  if (gap <= kJumpGap && a.y - b.y <= kJumpRise) return true;
  // In water he jumps again and again: anything under its top swims up to it.
  if (b.water)
    for (const Rect& w : water)
      if (top(w) == b.y && a.right > w.x - w.w / 2 && a.left < w.x + w.w / 2 && a.y >= b.y) return true;
  return false;
}

class Reach : public Catalogue {};

// From the surface he starts on, a chain of jumps, each no wider and no higher
// than he can jump, leads to the surface the cave stands on.
TEST_P(Reach, EveryJumpOnTheWayToTheCaveCanBeMade) {
  const std::vector<Surface> s = surfaces(d);
  auto on = [&](double x, double feet, double slack) {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (!s[i].water && x >= s[i].left && x <= s[i].right && std::abs(s[i].y - feet) <= slack) return i;
    return s.size();
  };
  const std::size_t from = on(d.playerStart.x, d.playerStart.y + 19.5, 1);
  const std::size_t to = on(d.cavePosition.x, d.cavePosition.y + 42.5, 3);
  ASSERT_LT(from, s.size()) << "he starts on nothing";
  ASSERT_LT(to, s.size()) << "the cave stands on nothing";
  std::vector<bool> seen(s.size(), false);
  std::vector<std::size_t> todo = {from};
  seen[from] = true;
  while (!todo.empty()) {
    const std::size_t a = todo.back();
    todo.pop_back();
    for (std::size_t b = 0; b < s.size(); ++b)
      if (!seen[b] && jumpable(s[a], s[b], d.waterLayout)) seen[b] = true, todo.push_back(b);
  }
  if (seen[to]) return;
  // Say how far he gets: the reachable surface nearest the cave.
  double nearest = 1e18, nx = 0, ny = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!seen[i]) continue;
    const double x = std::clamp(d.cavePosition.x, s[i].left, s[i].right);
    const double dist = std::hypot(x - d.cavePosition.x, s[i].y - (d.cavePosition.y + 42.5));
    if (dist < nearest) nearest = dist, nx = x, ny = s[i].y;
  }
  ADD_FAILURE() << "no chain of jumps reaches the cave; the nearest he gets is " << nx << ", " << ny;
}

INSTANTIATE_TEST_SUITE_P(Levels, Reach, ::testing::ValuesIn(rowsWhere([](const Row& r) { return !isBoss(r.level); })),
                         levelName);

class Hunger : public Catalogue {};

// Keeping up kPace towards the cave and eating what lies on the way, he never
// starves; and every piece of meat hangs within a jump of something to stand on.
TEST_P(Hunger, MeatOnTheWayKeepsAMovingPlayerFed) {
  const double dir = d.cavePosition.x > d.playerStart.x ? 1 : -1;
  const double goal = (d.cavePosition.x - d.playerStart.x) * dir;
  std::vector<double> meals;
  for (const Point& m : d.itemLayout) {
    double surface = 1e9;
    for (const Surface& s : surfaces(d))
      if (m.x > s.left && m.x < s.right && s.y > m.y) surface = std::min(surface, s.y);
    EXPECT_LT(surface - (m.y + 13), kJumpRise) << "meat at " << m.x << ", " << m.y << " is out of reach";
    meals.push_back((m.x - d.playerStart.x) * dir);
  }
  std::sort(meals.begin(), meals.end());
  double bar = kFullBar, at = 0;
  for (const double m : meals) {
    if (m < 0 || m > goal) continue;
    bar -= (m - at) / kPace;
    EXPECT_GT(bar, 0) << "he starves before the meat at " << m * dir + d.playerStart.x;
    bar += kMeal;
    at = m;
  }
  EXPECT_GT(bar - (goal - at) / kPace, 0) << "he starves before the cave";
}

INSTANTIATE_TEST_SUITE_P(Levels, Hunger, ::testing::ValuesIn(rowsWhere([](const Row& r) { return r.bar == 1; })),
                         levelName);

class Drops : public Catalogue {};

// With the camera following him up and down, a fall never ends the attempt, so a
// drop with nothing under it would hold him forever: every column has ground,
// and each end of the level is a wall he cannot jump, unless the cave stands by it.
TEST_P(Drops, VerticalLevelsHaveNoBottomlessDrop) {
  double left = 1e9, right = -1e9;
  for (const Rect& b : d.groundLayout) left = std::min(left, b.x - b.w / 2), right = std::max(right, b.x + b.w / 2);
  auto groundUnder = [&](double x) {
    for (const Rect& b : d.groundLayout)
      if (x >= b.x - b.w / 2 && x <= b.x + b.w / 2) return true;
    return false;
  };
  for (double x = left; x <= right; x += 4) {
    EXPECT_TRUE(groundUnder(x)) << "no ground at all under x " << x;
    if (!groundUnder(x)) break;
  }
  // Surfaces he can stand on near an end must meet a wall higher than a jump there.
  const double highest = std::min(d.playerStart.y, d.cavePosition.y) - 200;
  for (const double end : {left + 1, right - 1}) {
    if (std::abs(d.cavePosition.x - end) < 150) continue;
    const double inward = end < d.playerStart.x ? end + 120 : end - 120;
    for (const Rect& b : d.groundLayout) {
      const double t = top(b);
      if (std::abs(inward - b.x) > b.w / 2 || t < highest || solidAt(d, inward, t - 1)) continue;
      for (double y = t - kJumpRise - 5; y < t; y += 2)
        EXPECT_TRUE(solidAt(d, end, y)) << "he can jump off the end at x " << end << " from the ground at y " << t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, Drops, ::testing::ValuesIn(rowsWhere([](const Row& r) { return r.vscroll == 1; })),
                         levelName);

// A swimmer climbs out onto ground no higher than this above the water.
constexpr double kBank = 10;
// A block's grass strip reaches this far above its top, so ground that far under
// the surface still looks like the pool's rim.
constexpr double kStripAbove = 8;

bool wetAt(const LevelDescription& d, const Rect& self, double x, double y) {
  for (const Rect& w : d.waterLayout)
    if (&w != &self && std::abs(x - w.x) <= w.w / 2 && std::abs(y - w.y) <= w.h / 2) return true;
  return false;
}

/// The top of the ground that rises without a break from `y` at x; `y` itself
/// where there is none.
double groundTopFrom(const LevelDescription& d, double x, double y) {
  for (bool rose = true; rose;) {
    rose = false;
    for (const Rect& b : d.groundLayout)
      if (std::abs(x - b.x) < b.w / 2 && top(b) < y && y <= b.y + b.h / 2) y = top(b), rose = true;
  }
  return y;
}

class Pools : public Catalogue {};

// Water is never a box standing on flat ground: each pool rests on ground (or on
// more water), ground or another pool holds it in at both sides, and one side is a
// bank low enough to climb out onto.
TEST_P(Pools, EveryPoolIsSunkWithABankToClimbOut) {
  for (const Rect& w : d.waterLayout) {
    const double left = w.x - w.w / 2, right = w.x + w.w / 2, surface = top(w), bottom = w.y + w.h / 2;
    for (double x = left + 1; x < right; x += 4)
      EXPECT_TRUE(solidAt(d, x, bottom + 0.5) || wetAt(d, w, x, bottom + 0.5))
          << "the pool at x " << left << " hangs over nothing at x " << x;
    bool wayOut = false;
    for (const double side : {left - 0.5, right + 0.5}) {
      if (wetAt(d, w, side, bottom - 0.5)) {
        wayOut = true;  // that pool answers for its own banks
        continue;
      }
      const double bank = surface - groundTopFrom(d, side, bottom);
      EXPECT_GE(bank, -kStripAbove) << "the pool at x " << left << ", y " << surface << " spills over its side at x "
                                    << side << ": the ground there is " << -bank << " under the water";
      if (bank <= kBank) wayOut = true;
    }
    EXPECT_TRUE(wayOut) << "no bank of the pool at x " << left << ", y " << surface << " is within " << kBank
                        << " of the water";
  }
}

// Level 7 is a flooded cave, a lake from wall to wall with a shaft of water above
// it: no pool.
INSTANTIATE_TEST_SUITE_P(Levels, Pools,
                         ::testing::ValuesIn(rowsWhere([](const Row& r) { return r.water > 0 && r.level != 7; })),
                         levelName);

// Played, not read: level 25's gate, brought onto the first screen, comes on
// a unit a frame and never turns: its static body takes every step it is given,
// so no step is undone and it faces the caveman throughout.
TEST(LevelTwentyFive, TheGateComesOnWithoutTurning) {
  LevelDescription d = readShipped(25);
  ASSERT_TRUE(d.enemySlots[1].placement);
  Rect& gate = *d.enemySlots[1].placement;
  gate.x = 400;
  gate.y = 150;
  Harness h;
  h.start();
  h.setLevel(25, d);
  h.enterLevel(25);
  h.tick();
  const Node& n = h.obj(h.g().enemies[1].obj);
  const Node& cave = h.obj(h.g().caveExit);  // the world scrolls: measure against it
  const double x = n.x - cave.x, y = n.y - cave.y, facing = n.xScale;
  for (int t = 1; t <= 10; ++t) {
    h.tick();
    EXPECT_EQ(n.xScale, facing) << "the gate turned at frame " << t;
    EXPECT_NEAR(n.x - cave.x, x - t, 1e-6);
    EXPECT_NEAR(n.y - cave.y, y, 1e-6);
  }
}

}  // namespace
}  // namespace hs::test
