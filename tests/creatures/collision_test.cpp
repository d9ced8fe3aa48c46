/*
 * Checks what a collision event does to the caveman, enemies, hammers, fireballs and meat. The
 * first tests place objects by hand and call the handler directly, so that one event can be judged
 * alone; the later ones let ticks, the physics world and a key press bring the objects together. A
 * direct test lays out any meat before begin(), which loads the level, moves objects only after
 * it, then calls hit() and reads the live slots, nodes and recorded sounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/creature_fixtures.h"

namespace hs::test {
namespace {

constexpr const char* kHit = "sounds/hit1.wav";
constexpr const char* kBossHit = "sounds/Endbosshit1.wav";

// A loaded level whose spare slots are moved out of every rectangle test; the
// tests put objects around the caveman and raise one collision event.
struct Contacts : CreatureLevel {
  // The sounds are cleared after loading, so that played() counts only what the event itself
  // causes.
  void begin() {
    load();
    h.audio.clear();
    man().x = 220;  // round numbers for the margins; no step runs before the event
    man().y = 262.5;
  }
  // The contact is empty, so the handler can't learn from it who touched whom; the outcomes below
  // come from the positions in the game.
  void hit() { onCollision(g(), Contact{}); }
  /// Enemy k as a 40 x 40 box at (x, y), alive with `health`.
  void put(int k, double x, double y, double health = 1, int look = kRaptor) {
    Enemy& e = enemy(k);
    e.health = health;
    e.look = look;
    Node& n = enemyObj(k);
    n.x = x, n.y = y, n.width = 40, n.height = 40;
  }
  void hammerAt(int k, double x, double y) {
    // Health 1 makes the hammer live. A hit takes it to 0, so one hammer can't strike twice.
    hammer(k).health = 1;
    hammerObj(k).x = x;
    hammerObj(k).y = y;
  }
};

TEST(Collisions, NothingHappensWhileNoLevelRuns) {
  for (int running : {0, 2}) {
    Contacts L;
    L.meat(1000, 100);
    L.begin();
    L.itemObj(1).x = L.man().x;
    L.itemObj(1).y = L.man().y;
    L.put(1, L.man().x, L.man().y);
    L.g().levelRunning = running;
    L.hit();
    EXPECT_TRUE(L.itemObj(1).visible);
    EXPECT_EQ(L.g().player.health, 1);
  }
}

// The margin of every test: an object whose edge lies `gap` beyond the caveman's
// right edge (or, for a hammer, beyond the enemy's left edge).
TEST(Collisions, EachTestUsesItsMarginWithStrictComparisons) {
  enum Kind { Meat, Shot, Body, HammerOnEnemy };
  struct Case {
    Kind kind;
    double gap;
    bool meets;
  };
  const Case cases[] = {{Meat, 1.99, true}, {Meat, 2, false}, {Shot, 1.99, true},          {Shot, 2, false},
                        {Body, 1.99, true}, {Body, 2, false}, {HammerOnEnemy, 4.99, true}, {HammerOnEnemy, 5, false}};
  for (const Case& c : cases) {
    Contacts L;
    L.meat(1000, 100);
    L.begin();
    // He is 20 wide, so his right edge is 10 from his centre. The 13, 4, 20 and 8 below are the
    // half widths of meat, fireball, enemy and hammer. An enemy with gap 1.99 stands at 220 + 10 +
    // 1.99 + 20 = 251.99 and hurts him; at 252 it doesn't.
    const double edge = L.man().x + 10;
    const double y = L.man().y;
    switch (c.kind) {
      case Meat:
        L.itemObj(1).x = edge + c.gap + 13;
        L.itemObj(1).y = y;
        break;
      case Shot:
        L.shotObj(1).alpha = 1;
        L.shotObj(1).x = edge + c.gap + 4;
        L.shotObj(1).y = y;
        break;
      case Body:
        L.put(1, edge + c.gap + 20, y);
        break;
      case HammerOnEnemy:
        L.put(1, 400, 100);
        L.hammerAt(1, 400 - 20 - c.gap - 8, 100);
        break;
    }
    L.hit();
    bool met = false;
    switch (c.kind) {
      case Meat:
        met = !L.itemObj(1).visible;
        break;
      case Shot:
      case Body:
        met = L.g().player.health == 0;
        break;
      case HammerOnEnemy:
        met = L.enemy(1).health == 0;
        break;
    }
    EXPECT_EQ(met, c.meets) << "kind " << c.kind << " gap " << c.gap;
  }
}

TEST(Collisions, EveryLivingEnemyAndFireballOnHimCountsInOneEvent) {
  struct Case {
    double h1, h2;
    double shotAlpha;
    int health;
  };
  // He starts with health 1 and loses 1 for each living enemy and each live fireball on him, with
  // no stop at 0: in the fourth row, two enemies and a fireball leave 1 - 3 = -2. Enemies with
  // health 0 or -10 take nothing.
  const Case cases[] = {{1, 1, 0, -1}, {1, -10, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, -2}, {0, 0, 1, 0}};
  for (const Case& c : cases) {
    Contacts L;
    L.begin();
    L.put(2, L.man().x - 15, L.man().y, c.h1);
    L.put(7, L.man().x + 15, L.man().y, c.h2);
    L.shotObj(3).alpha = c.shotAlpha;
    L.shotObj(3).x = L.man().x;
    L.shotObj(3).y = L.man().y;
    L.hit();
    EXPECT_EQ(L.g().player.health, c.health) << c.h1 << ", " << c.h2 << ", shot " << c.shotAlpha;
    EXPECT_EQ(L.shotObj(3).alpha, c.shotAlpha) << "a fireball flies on";
  }
}

TEST(Collisions, HammerOverlappingTwoEnemiesHitsOnlyTheLowerSlot) {
  Contacts L;
  L.begin();
  L.put(3, 400, 100);
  L.put(5, 410, 100);
  // At 405 the hammer lies on both boxes, 380 to 420 and 390 to 430. Striking slot 3 spends it, so
  // slot 5 keeps its health.
  L.hammerAt(2, 405, 100);
  L.hit();
  EXPECT_EQ(L.enemy(3).health, 0);
  EXPECT_EQ(L.enemy(5).health, 1);
  EXPECT_EQ(L.hammer(2).health, 0);
  // Splats are paired with hammers: hammer 2 uses entry 1 of the zero-based array. The splat
  // appears where the hammer was, at 405, not at the enemy's centre of 400.
  const BloodSplat& b = L.g().bloodSplats[1];
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(L.obj(b.obj).x, 405);
  EXPECT_EQ(L.obj(b.obj).y, 100);
  EXPECT_EQ(L.enemyObj(3).yScale, -1);
  EXPECT_EQ(L.enemy(3).upsidedown, 1);
  EXPECT_EQ(L.played(kHit), 1);
}

TEST(Collisions, TwoHammersOnOneEnemyBothHitWhileItLivesAndTheKillFlipsItOnce) {
  struct Case {
    double health;
    double after;
    int hits;
  };
  // Each hit takes 1. From 3, two hits leave 1 and the enemy stays upright; from 2, the second hit
  // kills; from 1, the first hit kills and hammer 4 finds nothing alive to strike.
  const Case cases[] = {{3, 1, 2}, {2, 0, 2}, {1, 0, 1}};
  for (const Case& c : cases) {
    Contacts L;
    L.begin();
    L.put(1, 400, 100, c.health);
    L.hammerAt(1, 395, 100);
    L.hammerAt(4, 405, 100);
    L.hit();
    EXPECT_EQ(L.enemy(1).health, c.after) << "health " << c.health;
    EXPECT_EQ(L.played(kHit), c.hits);
    EXPECT_EQ(L.hammer(4).health, c.hits == 2 ? 0 : 1) << "a hammer that did not hit stays live";
    EXPECT_EQ(L.g().bloodSplats[3].count, c.hits == 2 ? 1 : 6);
    EXPECT_EQ(L.enemyObj(1).yScale, c.after < 1 ? -1 : 1);
    EXPECT_EQ(L.enemy(1).upsidedown, c.after < 1 ? 1 : 0);
    L.hit();  // a later event finds it dead and the hammers spent
    EXPECT_EQ(L.enemyObj(1).yScale, c.after < 1 ? -1 : 1);
    EXPECT_EQ(L.played(kHit), c.hits);
  }
}

TEST(Collisions, EnemyKilledInTheEventNoLongerHurtsHim) {
  Contacts L;
  L.begin();
  // The enemy's left edge is 5 right of his centre, inside his own edge at 10, so it would hurt
  // him. He survives only because the hammer's kill takes effect before the enemy's touch is
  // counted.
  L.put(1, L.man().x + 25, L.man().y);
  L.hammerAt(1, L.man().x + 25, L.man().y - 15);
  L.hit();
  EXPECT_EQ(L.enemy(1).health, 0);
  EXPECT_EQ(L.g().player.health, 1);
}

TEST(Collisions, BossesSoundTheirOwnHitAndTheSkeletonIsHitOnlyFromAbove) {
  struct Case {
    int look;
    double hammerY;
    bool hit;
    const char* sound;
    int bosshit;
  };
  // The skeleton, look 9, stands at 250 with its top at 230. A hammer centred at 240 still hits
  // and one at 240.01 doesn't, so the limit itself counts as a hit.
  const Case cases[] = {
      {9, 240, true, kBossHit, 0}, {9, 240.01, false, nullptr, 0}, {7, 300, true, kBossHit, 1},
      {0, 300, true, kHit, 0},     {6, 300, true, kHit, 0},
  };
  for (const Case& c : cases) {
    Contacts L;
    L.begin();
    L.put(1, 400, c.look == kSkeletonTrex ? 250 : c.hammerY, 10, c.look);
    L.hammerAt(1, 400, c.hammerY);
    L.hit();
    EXPECT_EQ(L.enemy(1).health, c.hit ? 9 : 10) << "look " << c.look << " y " << c.hammerY;
    EXPECT_EQ(L.enemy(1).bosshit, c.bosshit);
    EXPECT_EQ(L.h.played(), c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
  }
}

// ---- Through the physics world ------------------------------------------

TEST(Collisions, WalkerThatReachesHimKillsHim) {
  CreatureLevel L;
  L.enemy(1, {.x = 300, .way = -2});
  L.enter();
  int diedAt = -1;
  for (int t = 1; t <= 60 && diedAt < 0; ++t) {
    L.h.tick();
    if (L.g().player.health < 1) diedAt = t;
  }
  ASSERT_GT(diedAt, 0);
  EXPECT_LT(L.enemyObj(1).x - L.man().x, 35 + 10 + 2 + 4) << "killed on touching";
  // The contact only lowers his health; the death is carried out in the following frame, which
  // leaves it at -10.
  L.h.tick();
  EXPECT_EQ(L.g().player.health, -10);
  EXPECT_EQ(L.played("sounds/playerdie1.wav"), 1);
}

TEST(Collisions, FireballThatReachesHimKillsHim) {
  CreatureLevel L;
  L.enemy(1, {.x = 420, .y = 150, .w = 30, .h = 30, .look = kWasp, .fly = 1, .way = 0, .shoots = 1});
  L.enter();
  L.h.ticks(6);
  ASSERT_EQ(L.g().player.health, 1);
  int diedAt = -1;
  for (int t = 1; t <= 90 && diedAt < 0; ++t) {
    L.h.tick();
    if (L.g().player.health < 1) diedAt = t;
  }
  ASSERT_GT(diedAt, 0);
  const Node& f = L.shotObj(1);
  EXPECT_LT(std::abs(f.x - L.man().x), 10 + 4 + 2 + 4) << "killed on touching";
}

TEST(Collisions, MeatHeTouchesIsEatenAtTheNextContact) {
  CreatureLevel L;
  L.meat(300, 100);
  L.meat(310, 100);
  L.load();
  L.g().energyBar.health = 4;
  for (int k = 1; k <= 2; ++k) {
    L.itemObj(k).x = L.man().x + 5 * k;
    L.itemObj(k).y = L.man().y;
  }
  // The handler isn't called by hand here: the tick itself has to report the contact. Both pieces
  // are eaten in this one tick, which takes the bar from 4 to 10.
  L.h.tick();
  EXPECT_FALSE(L.itemObj(1).visible);
  EXPECT_FALSE(L.itemObj(2).visible);
  EXPECT_EQ(L.g().energyBar.health, 10);
  EXPECT_EQ(L.played("sounds/food1.wav"), 2);
  L.h.ticks(5);
  EXPECT_EQ(L.played("sounds/food1.wav"), 2);
}

TEST(Collisions, ThrownHammerKillsAWalkerWithASplash) {
  CreatureLevel L;
  L.enemy(2, {.x = 380, .way = 0});
  L.load();
  L.h.tick({InputEvent::keyEvent("k", "down")});
  int hitAt = -1;
  for (int t = 1; t <= 30 && hitAt < 0; ++t) {
    L.h.tick();
    if (L.enemy(2).health < 1) hitAt = t;
  }
  ASSERT_GT(hitAt, 0) << "the hammer never hit";
  EXPECT_EQ(L.played(kHit), 1);
  const Node& splash = L.obj(L.g().bloodSplats[0].obj);
  L.h.tick();
  EXPECT_EQ(L.played("sounds/die1.wav"), 1);
  EXPECT_EQ(splash.image, "images/blood1.png");
  EXPECT_TRUE(splash.visible);
  EXPECT_TRUE(L.hammer(1).onoff == 0) << "a spent hammer is retired";
  L.h.ticks(5);
  EXPECT_FALSE(splash.visible);
  EXPECT_EQ(L.g().player.health, 1);
}

}  // namespace
}  // namespace hs::test
