// Level 1 as the catalogue has it, and a play-through that shows it can be won.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "world/level_file.h"

namespace hs::test {
namespace {

LevelDescription levelOne() {
  LevelReadResult r = readLevelFile(std::string(HS_SOURCE_DIR) + "/levels/level01.tmj");
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
  return r.level;
}

double top(const Rect& r) { return r.y - r.h / 2; }

// The block whose top a point at x stands on, if any.
const Rect* blockUnder(const LevelDescription& d, double x) {
  for (const Rect& b : d.groundLayout)
    if (x > b.x - b.w / 2 && x < b.x + b.w / 2) return &b;
  return nullptr;
}

double screens(double units, double screen) { return std::round(units / screen * 2) / 2; }

TEST(LevelOne, MatchesItsCatalogueRow) {
  const LevelDescription d = levelOne();
  EXPECT_EQ(d.musicTrack, 1);
  EXPECT_EQ(d.energyBarOn, 1);
  EXPECT_EQ(d.verticalScroll, 0);
  EXPECT_EQ(d.backdropImage, "images/mountains1.png");
  EXPECT_EQ(d.groundTexture, "images/ground2000.png");
  EXPECT_EQ(d.topTexture, "images/ground4000.png");
  EXPECT_TRUE(d.blockPictures.empty());
  EXPECT_EQ(d.diamondBodies, 0);
  EXPECT_EQ(d.groundLayout.size(), 8u);
  EXPECT_EQ(d.waterLayout.size(), 0u);
  EXPECT_EQ(d.platformLayout.size(), 2u);
  EXPECT_EQ(d.itemLayout.size(), 9u);
  ASSERT_TRUE(d.enemySlotsGiven);

  int triceratops = 0, pterodactyls = 0, placed = 0;
  for (const EnemySlot& e : d.enemySlots) {
    if (!e.placement) continue;
    ++placed;
    EXPECT_FALSE(e.shoots.has_value());
    EXPECT_EQ(e.fixedHazard, 0);
    if (e.look == kTriceratops) {
      ++triceratops;
      EXPECT_EQ(e.fly, 0);
      EXPECT_EQ(e.placement->w, 77);
      EXPECT_EQ(e.placement->h, 39);
    } else if (e.look == kPterodactyl) {
      ++pterodactyls;
      EXPECT_EQ(e.fly, 1);
      EXPECT_EQ(e.placement->w, 30);
      EXPECT_EQ(e.placement->h, 40);
    }
  }
  EXPECT_EQ(placed, 4);
  EXPECT_EQ(triceratops, 3);
  EXPECT_EQ(pterodactyls, 1);

  EXPECT_EQ(screens(d.cavePosition.x - d.playerStart.x, 480), 8) << "the cave lies 8 screens to the right";
  EXPECT_EQ(screens(d.cavePosition.y - d.playerStart.y, 320), 0);
  double left = 1e9, right = -1e9, high = 1e9, low = -1e9;
  for (const Rect& b : d.groundLayout) {
    left = std::min(left, b.x - b.w / 2);
    right = std::max(right, b.x + b.w / 2);
    high = std::min(high, b.y - b.h / 2);
    low = std::max(low, b.y + b.h / 2);
  }
  EXPECT_EQ(screens(right - left, 480), 8.5);
  EXPECT_EQ(screens(low - high, 320), 1.5);
}

TEST(LevelOne, EveryJumpCanBeMadeAndEveryWalkerIsPennedIn) {
  const LevelDescription d = levelOne();
  // A jump rises about 100 units; he runs at about 250 units a second.
  std::vector<Rect> blocks = d.groundLayout;
  std::sort(blocks.begin(), blocks.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
  const Rect* start = blockUnder(d, d.playerStart.x);
  ASSERT_NE(start, nullptr);
  EXPECT_NEAR(top(*start) - 19.5, d.playerStart.y, 1) << "he starts standing on the ground";
  const Rect* caveFloor = blockUnder(d, d.cavePosition.x);
  ASSERT_NE(caveFloor, nullptr);
  EXPECT_NEAR(top(*caveFloor), d.cavePosition.y + 42.5, 3) << "the cave stands on the ground";

  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    const Rect& a = blocks[i];
    const Rect& b = blocks[i + 1];
    if (b.x - b.w / 2 > d.cavePosition.x) break;  // the wall behind the cave
    const double gap = (b.x - b.w / 2) - (a.x + a.w / 2);
    EXPECT_GE(gap, 0) << "blocks " << i << " and " << i + 1 << " overlap";
    EXPECT_LE(gap, 100) << "a gap he cannot jump after block " << i;
    EXPECT_LE(top(a) - top(b), 60) << "a step up he cannot jump after block " << i;
  }

  for (const EnemySlot& e : d.enemySlots) {
    if (!e.placement || e.fly != 0) continue;
    const Rect& p = *e.placement;
    const Rect* floor = blockUnder(d, p.x);
    ASSERT_NE(floor, nullptr) << "a walker at " << p.x << " has no ground";
    EXPECT_NEAR(p.y + p.h / 2, top(*floor), 1) << "a walker at " << p.x << " stands on its block";
    // Walkers turn only when blocked: each walks a dip between two higher blocks.
    const Rect* before = blockUnder(d, floor->x - floor->w / 2 - 1);
    const Rect* after = blockUnder(d, floor->x + floor->w / 2 + 1);
    ASSERT_TRUE(before && after) << "a walker at " << p.x << " would walk off into a pit";
    EXPECT_LT(top(*before), top(*floor) - 20);
    EXPECT_LT(top(*after), top(*floor) - 20);
  }
}

TEST(LevelOne, MeatComesOftenEnoughAndWithinReach) {
  const LevelDescription d = levelOne();
  // Full, the bar lasts 25.5 s and each piece of meat adds 5.1 s: at a steady
  // walk of 150 units a second no stretch between meals may be longer than 5.1 s.
  std::vector<double> meals = {d.playerStart.x, d.cavePosition.x};
  for (const Point& m : d.itemLayout) {
    meals.push_back(m.x);
    double surface = 1e9;
    if (const Rect* b = blockUnder(d, m.x)) surface = top(*b);
    for (const PlatformPlacement& p : d.platformLayout)
      if (std::abs(p.x - m.x) < 23 && p.y < m.y + 40) surface = std::min(surface, p.y - 6.5);
    ASSERT_LT(surface, 1e9) << "meat at " << m.x << " hangs over nothing";
    EXPECT_LT(m.y + 13, surface) << "meat at " << m.x << " is inside the ground";
    EXPECT_GT(m.y, surface - 100) << "meat at " << m.x << " is out of reach";
  }
  std::sort(meals.begin(), meals.end());
  for (std::size_t i = 0; i + 1 < meals.size(); ++i)
    EXPECT_LE(meals[i + 1] - meals[i], 5.1 * 150) << "a long stretch without meat after x " << meals[i];
}

// A simple player: runs right, jumps at gaps and steps, throws at walkers ahead
// and waits for them to fall, and never jumps under the pterodactyl.
class Bot {
 public:
  explicit Bot(Harness& h) : h_(h) {}

  std::vector<InputEvent> decide() {
    std::vector<InputEvent> out;
    Game& g = h_.g();
    const Node& man = h_.obj(g.player.obj);
    const double feet = man.y + 19.5;
    const Vec2 v = h_.physics.velocity(g.player.obj);
    const bool grounded = std::abs(v.y) < 1;

    // Ground ahead: the block he stands on and the next surface to the right.
    const Node* on = nullptr;
    const Node* next = nullptr;
    for (NodeId id : g.groundBlocks) {
      const Node& b = h_.obj(id);
      if (b.width <= 0) continue;
      const double left = b.x - b.width / 2, right = b.x + b.width / 2, t = b.y - b.height / 2;
      if (man.x >= left - 1 && man.x <= right + 1 && std::abs(t - feet) < 4) on = &b;
    }
    if (on) {
      const double edge = on->x + on->width / 2;
      for (NodeId id : g.groundBlocks) {
        const Node& b = h_.obj(id);
        if (b.width <= 0 || &b == on) continue;
        const double left = b.x - b.width / 2;
        if (left >= edge - 1 && (!next || left < next->x - next->width / 2)) next = &b;
      }
    }

    bool wantJump = false, wantRun = true, wantThrow = false;
    if (on && next && grounded) {
      const double edge = on->x + on->width / 2;
      const double gap = (next->x - next->width / 2) - edge;
      const double stepUp = (on->y - on->height / 2) - (next->y - next->height / 2);
      if ((gap > 1 && edge - man.x < 30) || (stepUp > 5 && edge - man.x < 35)) wantJump = true;
    }
    for (const Enemy& e : g.enemies) {
      const Node& n = h_.obj(e.obj);
      if (e.health <= 0 || n.x < -100 || n.x > 700 || n.y > 400) continue;
      const double ahead = n.x - man.x;
      if (e.fly == 1) {
        // Never jump into it: wait short of a jump until it has flown over.
        if (ahead > -60 && ahead < 160 && on && nearEdge(*on, man)) wantRun = false, wantJump = false;
        continue;
      }
      if (ahead > -40 && ahead < 260 && std::abs(n.y - man.y) < 60) {
        wantThrow = true;
        if (ahead < 150) wantRun = false;
      }
    }

    key(out, "right", wantRun, running_);
    key(out, "buttonZ", wantJump || (jumping_ && !grounded), jumping_);
    key(out, "buttonX", wantThrow && !throwing_, throwing_);
    return out;
  }

 private:
  static bool nearEdge(const Node& on, const Node& man) { return on.x + on.width / 2 - man.x < 60; }

  static void key(std::vector<InputEvent>& out, const char* name, bool want, bool& held) {
    if (want == held) return;
    out.push_back(InputEvent::keyEvent(name, want ? "down" : "up"));
    held = want;
  }

  Harness& h_;
  bool running_ = false, jumping_ = false, throwing_ = false;
};

TEST(LevelOne, CanBePlayedToTheCave) {
  Harness h;
  h.start();
  h.setLevel(1, levelOne());
  h.enterLevel(1);
  h.tick();  // the level start
  Bot bot(h);
  std::vector<std::string> replay;
  int deaths = 0;
  for (int t = 0; t < 30 * 90 && h.g().gameState == kPlaying; ++t) {
    const int before = h.g().levelRunning;
    std::vector<InputEvent> events = bot.decide();
    for (const InputEvent& e : events)
      replay.push_back(std::to_string(h.g().tick + 1) + " key " + e.phase + " " + e.key);
    h.tick(events);
    if (before == 1 && h.g().levelRunning == 0) ++deaths;
  }
  EXPECT_EQ(h.g().gameState, kStageComplete)
      << "at x " << h.obj(h.g().player.obj).x << " after " << deaths << " deaths";
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(h.g().maxlevel, 2);

  // HS_RECORD_LEVEL01=FILE writes the run as a replay for the binary.
  if (const char* file = std::getenv("HS_RECORD_LEVEL01")) {
    std::ofstream out(file);
    out << "# Level 1 played to the cave by the test bot of tests/world/level01_test.cpp\n";
    for (const std::string& l : replay) out << l << '\n';
    out << h.g().tick + 10 << " end\n";
  }
}

}  // namespace
}  // namespace hs::test
