/*
 * Checks what a level load leaves in the game's reusable pools: nodes, slot fields, physics bodies
 * and draw order. A test builds a LevelDescription, runs the load through loadNow or
 * levelLoad1function, and then reads the live game through the fixture. Slots outlive a level, so
 * several tests first write odd values into them or load twice; a field the load forgets then
 * shows up as a leftover. Body behaviour is measured in the running physics with BodyProbe, while
 * the retry test compares two whole loads as text. Loops that count slots from 1 index the pools
 * with k - 1.
 */
#include "world/loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/levels_fixtures.h"

namespace hs::test {
namespace {

// googletest builds a new fixture for each test, so a test starts with its own Harness and sees no
// slots changed by another. The accessors return references: writing through g() or at() changes
// the live game, which is how the tests plant leftovers.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override { h.start(); }
  Game& g() { return h.g(); }
  Node& at(NodeId id) { return h.obj(id); }
  Harness h;
};

TEST_F(Loader, SpareSlotsAreParkedAsTheTableSays) {
  // Leave traces of an earlier level in every pool first.
  for (const Item& it : g().items) at(it.obj).visible = false;
  // Hidden here so that the check on spare platforms below can tell "left alone" from "shown again
  // by the load".
  for (const Ledge& p : g().platforms) at(p.obj).visible = false;
  // 77 and 55 are marker values. They sit in slots the description leaves spare, shot 3 and enemy
  // 11, and must still be there after the load.
  at(g().enemyShots[2].obj).y = 77;
  at(g().enemies[10].obj).width = 55;
  loadNow(h, 1, busyLevel());

  // Starts at 3 because busyLevel() uses ground blocks 1 and 2. A spare block is shrunk to nothing
  // rather than moved away.
  for (int k = 3; k <= 20; ++k) {
    SCOPED_TRACE("ground block " + std::to_string(k));
    const Node& b = at(g().groundBlocks[k - 1]);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
    // Tiling scales are a tile size divided by the node's size, as in 16 / 96 for the water below.
    // With a width of 0 that division would give infinity or NaN, and isfinite rejects both.
    EXPECT_TRUE(std::isfinite(b.texScaleX) && std::isfinite(b.texScaleY));
    const Node& t = at(g().groundTops[k - 1]);
    EXPECT_EQ(t.width, 0);
    EXPECT_TRUE(std::isfinite(t.texScaleX) && std::isfinite(t.texScaleY));
  }
  for (int k = 2; k <= 5; ++k) {
    const Node& w = at(g().waterBlocks[k - 1]);
    EXPECT_EQ(w.width, 0) << "water block " << k;
    EXPECT_EQ(w.height, 0) << "water block " << k;
  }
  // A sample of the spare platforms. Number 5 is absent because the description places it at 600,
  // 180.
  for (int k : {1, 3, 4, 6, 20}) {
    const Node& p = at(g().platforms[k - 1].obj);
    EXPECT_EQ(p.x, -3000) << "platform " << k;
    EXPECT_EQ(p.y, -1000) << "platform " << k;
    EXPECT_FALSE(p.visible) << "a spare platform keeps its visibility";
  }
  for (int k = 3; k <= 20; ++k) {
    const Node& it = at(g().items[k - 1].obj);
    EXPECT_EQ(it.x, -3000);
    EXPECT_EQ(it.y, -1000);
    EXPECT_EQ(it.width, 16) << "a spare item keeps its size";
    EXPECT_FALSE(it.visible) << "a spare item keeps its visibility";
  }
  // Enemies have a parking place of their own, and 1 to 3 are in use. Spare enemies therefore all
  // lie on the same spot, which matters to tests that measure one of their bodies.
  for (int k = 4; k <= 20; ++k) {
    const Node& e = at(g().enemies[k - 1].obj);
    EXPECT_EQ(e.x, -2599) << "enemy " << k;
    EXPECT_EQ(e.y, 2130) << "enemy " << k;
  }
  EXPECT_EQ(at(g().enemies[10].obj).width, 55) << "a spare enemy keeps its size";
  // Hammers park at y = +1000, not at the -1000 of platforms and items.
  for (const Hammer& m : g().hammers) {
    EXPECT_EQ(at(m.obj).x, -3000);
    EXPECT_EQ(at(m.obj).y, 1000);
  }
  for (const EnemyShot& f : g().enemyShots) EXPECT_EQ(at(f.obj).x, -3000);
  EXPECT_EQ(at(g().enemyShots[2].obj).y, 77) << "a shot's y stays";
}

TEST_F(Loader, UsedSlotsTakeTheDescription) {
  const LevelDescription d = busyLevel();
  loadNow(h, 1, d);

  EXPECT_EQ(g().levelRunning, 1);
  EXPECT_TRUE(h.physics.running());
  EXPECT_EQ(g().musicTrack, 3);
  EXPECT_EQ(at(g().backdrop1).image, "images/rockies1.png");
  EXPECT_EQ(at(g().backdrop2).image, "images/rockies1.png");

  const Node& b2 = at(g().groundBlocks[1]);
  EXPECT_EQ(b2.x, 1000);
  EXPECT_EQ(b2.y, 290);
  EXPECT_EQ(b2.image, "images/ground1000.png");
  EXPECT_TRUE(b2.repeat);
  // The numbers fit 16-unit tiles: 16 / 160 = 0.1 across and 16 / 48 = 1/3 down. The height of 48
  // also gives the strip's place below, 290 - 24 = 266.
  EXPECT_DOUBLE_EQ(b2.texScaleX, 0.1);
  EXPECT_DOUBLE_EQ(b2.texScaleY, 1.0 / 3);
  const Node& t2 = at(g().groundTops[1]);
  EXPECT_EQ(t2.width, 160);
  EXPECT_EQ(t2.height, 16);
  EXPECT_EQ(t2.x, 1000);
  EXPECT_EQ(t2.y, 266) << "the strip's centre is on the block's top edge";
  EXPECT_EQ(t2.image, "images/ground4000.png");
  EXPECT_TRUE(t2.repeat);
  EXPECT_DOUBLE_EQ(t2.texScaleX, 0.1);
  EXPECT_EQ(t2.texScaleY, 1);

  const Node& w1 = at(g().waterBlocks[0]);
  EXPECT_EQ(w1.width, 96);
  EXPECT_EQ(w1.image, "images/water1000.png");
  EXPECT_TRUE(w1.repeat);
  EXPECT_DOUBLE_EQ(w1.texScaleX, 16.0 / 96);
  EXPECT_DOUBLE_EQ(w1.texScaleY, 0.25);
  // The alpha is expected on the spare water blocks too, not just on the one in use.
  for (NodeId w : g().waterBlocks) EXPECT_EQ(at(w).alpha, 0.5);

  const Node& p5 = at(g().platforms[4].obj);
  EXPECT_EQ(p5.x, 600);
  EXPECT_EQ(p5.y, 180);
  EXPECT_EQ(p5.width, 46) << "platforms keep their size";

  // Unlike platforms, a used item takes its size from the description: 26 here, against the 16 a
  // spare one keeps.
  const Node& i2 = at(g().items[1].obj);
  EXPECT_EQ(i2.x, 500);
  EXPECT_EQ(i2.width, 26);
  EXPECT_EQ(i2.height, 26);
  EXPECT_EQ(at(g().caveExit).x, 1100);
  EXPECT_EQ(at(g().player.obj).x, 124.5);
  EXPECT_EQ(at(g().player.obj).y, 262.5);

  const Enemy& e1 = g().enemies[0];
  EXPECT_EQ(at(e1.obj).width, 70);
  EXPECT_EQ(at(e1.obj).x, 600);
  EXPECT_EQ(e1.health, 3);
  EXPECT_EQ(e1.way, 2.5);
  EXPECT_EQ(e1.look, kTriceratops);
  EXPECT_EQ(e1.shoots, 2);
  EXPECT_EQ(g().enemies[1].fly, 1);
  EXPECT_EQ(g().enemies[1].shoots, 0);

  // Texture repetition is off again after the level start.
  EXPECT_FALSE(h.scene.textureRepeat());
  EXPECT_EQ(at(g().pauseButton).image, "images/pause1button.png");
}

// With blockPictures set, block k takes picture k and shows it once at scale 1. Tiling is given up
// for the blocks alone; their top strips go on repeating.
TEST_F(Loader, BlockPicturesAreStretchedOverTheirBlocks) {
  LevelDescription d = busyLevel();
  d.blockPictures = {"images/ending1.png", "images/ending2.png"};
  loadNow(h, 1, d);
  for (int k = 0; k < 2; ++k) {
    const Node& b = at(g().groundBlocks[k]);
    EXPECT_EQ(b.image, d.blockPictures[k]);
    EXPECT_FALSE(b.repeat);
    EXPECT_EQ(b.texScaleX, 1);
    EXPECT_EQ(b.texScaleY, 1);
  }
  EXPECT_TRUE(at(g().groundTops[0]).repeat) << "the strips are tiled all the same";
}

TEST_F(Loader, EnergyBarIsRefilledAndOnlyTheDescriptionSwitchesItOff) {
  for (int on : {0, 1}) {
    SCOPED_TRACE("energyBarOn " + std::to_string(on));
    g().energyBar.health = 2;
    g().energyBar.timer = 7;
    // Set to the opposite of the expected value, so a match can come only from the load and not
    // from what was there before.
    g().energyBar.on = 1 - on;
    h.scene.setImage(g().energyBar.obj, "images/energybar2.png");
    LevelDescription d = busyLevel();
    d.energyBarOn = on;
    loadNow(h, 1, d);
    EXPECT_EQ(g().energyBar.on, on);
    EXPECT_EQ(g().energyBar.health, 15);
    EXPECT_EQ(g().energyBar.timer, 50);
    EXPECT_EQ(at(g().energyBar.obj).image, "images/energybar15.png");
  }
}

TEST_F(Loader, EveryEnemyFacesByItsWayAndStandsUpright) {
  loadNow(h, 1, busyLevel());
  // The previous attempt ended with every slot turned and flipped.
  for (Enemy& e : g().enemies) {
    at(e.obj).xScale = -1;
    at(e.obj).yScale = -1;
    e.upsidedown = 1;
    e.lastx = 42;
    e.shoots = 4;
  }
  // Enemy 6 is left upright among flipped ones. A load that merely toggled the flip would right
  // the others and turn this one over.
  g().enemies[5].upsidedown = 0;
  at(g().enemies[5].obj).yScale = 1;
  loadNow(h, 1, busyLevel());

  for (int k = 1; k <= 20; ++k) {
    SCOPED_TRACE("enemy " + std::to_string(k));
    const Enemy& e = g().enemies[k - 1];
    // A positive way mirrors the node; zero or less leaves it unmirrored. Spare slots get way -1,
    // so they end with xScale 1.
    EXPECT_EQ(at(e.obj).xScale, e.way > 0 ? -1 : 1);
    EXPECT_EQ(at(e.obj).yScale, 1);
    EXPECT_EQ(e.upsidedown, 0);
    EXPECT_EQ(e.lastx, 0);
    EXPECT_EQ(e.shoots, k == 1 ? 2 : 0);
  }
  EXPECT_EQ(g().enemies[2].way, 5);
  EXPECT_EQ(g().enemies[3].way, -1);
}

// One row of the body table: fly and fixedHazard go into slot 1, the rest is expected of its body.
// Density is looked at for dynamic bodies only, so its value in the other rows has no effect.
struct BodyCase {
  const char* name;
  int fly;
  int fixedHazard;
  bool dynamic;
  bool solid;
  double density;
};

// Loader already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class EnemyBodies : public Loader, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(EnemyBodies, FollowTheBodyTable) {
  const BodyCase& c = GetParam();
  LevelDescription d = busyLevel();
  // Slot 1 high above everything, where nothing else can hold it or meet it.
  d.enemySlots[0] = EnemySlot{Rect{2000, -600, 60, 30}, 1, -1, c.fly, 2, std::nullopt, c.fixedHazard};
  loadNow(h, 1, d);
  NodeId id = g().enemies[0].obj;
  ASSERT_TRUE(h.physics.hasBody(id));
  BodyProbe probe{h};
  EXPECT_EQ(probe.dynamic(id), c.dynamic);
  if (c.dynamic) {
    // 60 * 30 / 900 = 2. A body without density must miss this by more than 0.5, but no exact mass
    // is asked of it.
    const double solidMass = 60.0 * 30 / 900;  // density 1
    if (c.density > 0) {
      EXPECT_TRUE(probe.falls(id));
      EXPECT_NEAR(probe.mass(id), solidMass, 0.06);
    } else {
      EXPECT_GT(std::abs(probe.mass(id) - solidMass), 0.5) << "a body without density";
    }
  }
  EXPECT_EQ(probe.holdsUp(id), c.solid);
}

// In these rows a fixed hazard is neither dynamic nor solid whatever its fly, and fly 2 is so even
// without the flag. Fly 3 is the one row expecting no density. The names become part of the test
// names, so they must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Loader, EnemyBodies,
    ::testing::Values(BodyCase{"walker", 0, 0, true, true, 1}, BodyCase{"flier", 1, 0, true, true, 1},
                      BodyCase{"faller", 2, 0, false, false, 1}, BodyCase{"drifter", 3, 0, true, true, 0},
                      BodyCase{"hazardWalker", 0, 1, false, false, 1}, BodyCase{"hazardDrifter", 3, 1, false, false, 1},
                      BodyCase{"hazardFaller", 2, 1, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loader, DiamondBodiesTakeSlotOnesBox) {
  LevelDescription d = busyLevel();
  d.diamondBodies = 1;
  // A hazard, so that it stays put (and holds the probe up once made solid).
  d.enemySlots[0] = EnemySlot{Rect{2000, -600, 120, 60}, 30, -2, 1, 5, std::nullopt, 1};
  loadNow(h, 1, d);
  NodeId boss = g().enemies[0].obj;
  h.physics.setSensor(boss, false);
  BodyProbe probe{h};
  // The diamond's corners are 60 to each side and 30 above and below the centre, with up negative.
  // At 30 across, the edge is at -30 * (1 - 30/60) = -15; at -45 it is at -30 * (1 - 45/60) =
  // -7.5. A box would give -30 at both.
  EXPECT_NEAR(probe.surfaceAt(boss, 30), -15, 1.5) << "halfway down the upper right edge";
  EXPECT_NEAR(probe.surfaceAt(boss, -45), -7.5, 1.5) << "where a box would still be flat";
  // A spare walker has the same diamond: half of slot 1's box, at density 1.
  probe.isolate(g().enemies[6].obj, 9000);
  // Half the box gives 120 * 60 / 2 / 900 = 4, where a full box would weigh 8.
  EXPECT_NEAR(probe.mass(g().enemies[6].obj), 120.0 * 60 / 2 / 900, 0.05);
}

TEST_F(Loader, ItemsGetSensorBodiesAndKeepThemAcrossLoads) {
  loadNow(h, 1, busyLevel());
  for (const Item& it : g().items) EXPECT_TRUE(h.physics.hasBody(it.obj));
  BodyProbe probe{h};
  EXPECT_FALSE(probe.holdsUp(g().items[0].obj)) << "meat is a sensor";
  // Counted after the probe has been used and right before the second load, so the comparison
  // covers the reload alone.
  const std::size_t bodies = h.physics.bodyCount();
  loadNow(h, 1, busyLevel());
  EXPECT_EQ(h.physics.bodyCount(), bodies) << "no body is lost or doubled by a reload";
}

TEST_F(Loader, ThePlayerStartsAtRestOnANewBody) {
  loadNow(h, 1, busyLevel());
  g().player.run = 1;
  g().player.runspeed = 26.25;
  g().player.health = -10;
  g().player.wasrun = -1;
  // The old body is left moving, so a load that kept its velocity would fail the check for rest
  // below.
  h.physics.setVelocity(g().player.obj, 200, -100);
  loadNow(h, 1, busyLevel());
  EXPECT_EQ(g().player.health, 1);
  EXPECT_EQ(g().player.run, 0);
  EXPECT_EQ(g().player.runspeed, 0);
  EXPECT_EQ(g().player.wasrun, -1) << "his facing carries over";
  EXPECT_EQ(h.physics.velocity(g().player.obj), (Vec2{0, 0}));
  BodyProbe probe{h};
  EXPECT_NEAR(probe.mass(g().player.obj), 20.0 * 39 / 900, 0.03);
}

TEST_F(Loader, DrawOrderAfterALoad) {
  loadNow(h, 1, busyLevel());
  std::vector<std::string> top;
  // Only direct children of the stage count. A pool kept in a group, such as platforms or enemies,
  // therefore appears as one name, while ground and water blocks are listed singly.
  h.scene.forEach([&](const Node& n, int) {
    if (n.parent == h.scene.stage()) top.push_back(n.name);
  });
  // Later entries are drawn over earlier ones, so water covers the player and the enemies, and the
  // buttons and energy bar cover the level.
  std::vector<std::string> tail;
  for (int k = 1; k <= 20; ++k) tail.push_back("groundBlocks[" + std::to_string(k) + "]");
  for (const char* n : {"platforms", "player", "hammers", "enemies"}) tail.push_back(n);
  for (int k = 1; k <= 5; ++k) tail.push_back("waterBlocks[" + std::to_string(k) + "]");
  for (const char* n : {"leftButton", "rightButton", "jumpButton", "throwButton", "pauseButton", "controlButton",
                        "resumeButton", "menuButton", "energyBar"})
    tail.push_back(n);
  // Must stop the test here: with fewer names than tail holds, top.end() - tail.size() would point
  // before the start of the vector.
  ASSERT_GE(top.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(top.end() - tail.size(), top.end()), tail);

  // Below them, the objects the load leaves alone, in the order they had.
  auto pos = [&](const std::string& name) { return std::find(top.begin(), top.end(), name) - top.begin(); };
  std::vector<long> below;
  for (const char* n : {"backdrop1", "backdrop2", "groundTops", "items", "enemyShots", "caveExit", "bloodSplats"})
    below.push_back(pos(n));
  // A name that is not found gets the position top.size(). That breaks either this order or the
  // comparison with groundBlocks[1], so a missing object fails as well.
  EXPECT_TRUE(std::is_sorted(below.begin(), below.end()));
  EXPECT_LT(below.back(), pos("groundBlocks[1]"));
}

// Everything the description sets, as text, so two loads can be compared whole.
std::string snapshot(Harness& h) {
  Game& g = h.g();
  std::ostringstream s;
  // Writes the part shared by all node kinds and leaves the line open, so the caller can add
  // fields and must end it. Numbers go out with the stream's default six significant digits, so
  // equal text means equal to that precision.
  auto place = [&](const char* what, int k, NodeId id) {
    const Node& n = h.obj(id);
    s << what << k << ' ' << n.name << ' ' << n.x << ',' << n.y << ' ' << n.width << 'x' << n.height << " v"
      << n.visible << " s" << n.xScale << ',' << n.yScale;
  };
  auto node = [&](const char* what, int k, NodeId id) {
    const Node& n = h.obj(id);
    place(what, k, id);
    s << " a" << n.alpha << ' ' << n.image << " t" << n.texScaleX << ',' << n.texScaleY << " r" << n.repeat << " b"
      << h.physics.hasBody(id) << '\n';
  };
  for (int k = 0; k < 20; ++k) node("ground", k, g.groundBlocks[k]);
  for (int k = 0; k < 20; ++k) node("top", k, g.groundTops[k]);
  for (int k = 0; k < 5; ++k) node("water", k, g.waterBlocks[k]);
  for (int k = 0; k < 20; ++k) node("platform", k, g.platforms[k].obj);
  for (int k = 0; k < 20; ++k) node("item", k, g.items[k].obj);
  // Hammers are parked by the load; their bodies belong to the throw.
  for (int k = 0; k < 5; ++k) place("hammer", k, g.hammers[k].obj), s << '\n';
  // An enemy's image and tiling belong to its animation.
  for (int k = 0; k < 20; ++k) {
    const Enemy& e = g.enemies[k];
    place("enemy", k, e.obj);
    s << " b" << h.physics.hasBody(e.obj) << " h" << e.health << " w" << e.way << " f" << e.fly << " l" << e.look
      << " s" << e.shoots << " u" << e.upsidedown << " x" << e.lastx << '\n';
  }
  // Only x is recorded, since the load leaves a shot's y alone and play may change it.
  for (int k = 0; k < 5; ++k) s << "shot" << k << ' ' << h.obj(g.enemyShots[k].obj).x << '\n';
  node("cave", 0, g.caveExit);
  node("player", 0, g.player.obj);
  node("bar", 0, g.energyBar.obj);
  s << "player " << g.player.health << ' ' << g.player.run << ' ' << g.player.runspeed << '\n';
  s << "bar " << g.energyBar.on << ' ' << g.energyBar.health << ' ' << g.energyBar.timer << '\n';
  s << "state " << g.levelRunning << ' ' << g.musicTrack << ' ' << g.moveEverythingUpDown1 << ' ' << g.enemy1animator
    << '\n';
  return s.str();
}

TEST_F(Loader, ARetryRestoresEverySlotTheDescriptionSets) {
  LevelDescription d = busyLevel();
  d.verticalScroll = 1;
  loadNow(h, 1, d);
  // Taken before any tick, while the slots still hold exactly what the load wrote.
  const std::string first = snapshot(h);

  // A messy attempt: play a while, then eat, kill, throw, get hungry and die.
  h.ticks(40);
  at(g().items[0].obj).visible = false;
  Enemy& e = g().enemies[0];
  e.health = -10;
  e.upsidedown = 1;
  at(e.obj).yScale = -1;
  at(e.obj).y += 300;
  h.physics.removeBody(e.obj);
  at(g().hammers[1].obj).x = 333;
  at(g().enemyShots[0].obj).x = 120;
  g().energyBar.health = 1;
  g().enemy1animator = 9;
  g().player.health = -10;
  for (NodeId b : g().groundBlocks) at(b).x += 75.5;
  g().levelRunning = 0;
  h.tick();  // the playing frame runs the level start again

  // The description is not handed over again, so the attempt must not have altered the stored one.
  // The snapshot follows the load directly, before a tick can move anything.
  h.enterLevel(1);
  levelLoad1function(g());
  EXPECT_EQ(snapshot(h), first);
}

TEST_F(Loader, ALevelThatGivesNoEnemySlotsKeepsTheirFields) {
  loadNow(h, 1, busyLevel());
  // Without given slots, health, look and fly survive from the level before, while position, way
  // and shoots are reset as for a spare slot. The body is still built from the surviving fly: 0 in
  // slot 1 falls, 2 in slot 3 does not.
  LevelDescription ending = flatLevel();
  ending.enemySlotsGiven = false;
  ending.enemySlots[0] = EnemySlot{std::nullopt, 99, 7, 3, 9, 5, 1};  // ignored: not given
  loadNow(h, 30, ending);
  const Enemy& e1 = g().enemies[0];
  EXPECT_EQ(e1.health, 3);
  EXPECT_EQ(e1.look, kTriceratops);
  EXPECT_EQ(e1.fly, 0);
  EXPECT_EQ(e1.way, -1);
  EXPECT_EQ(e1.shoots, 0);
  EXPECT_EQ(at(e1.obj).x, -2599);
  EXPECT_EQ(at(e1.obj).xScale, 1);
  BodyProbe probe{h};
  probe.isolate(g().enemies[0].obj, 9000);
  EXPECT_TRUE(probe.falls(g().enemies[0].obj)) << "slot 1 keeps the body its old fly gives";
  EXPECT_FALSE(probe.falls(g().enemies[2].obj)) << "slot 3 was a faller";
}

TEST_F(Loader, ALevelThatIsNotReadyLoadsNothingAndSaysSoOnce) {
  g().levelFault[4] = "levels/level04.tmj: no level file";
  h.enterLevel(4);
  // levelRunning stays 0, so later ticks meet the same unready level; the fault must still reach
  // the console just once.
  for (int i = 0; i < 5; ++i) h.tick();
  EXPECT_EQ(g().levelRunning, 0);
  EXPECT_FALSE(h.physics.running());
  EXPECT_EQ(g().energyBar.health, 15) << "the level start's own steps still run";
  int said = 0;
  for (const std::string& l : h.console.lines)
    if (l.find("levels/level04.tmj: no level file") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(h.console.contains("level 4"));

  // Levels count from 1 and 30 is loaded above, so 0 and 31 lie just outside the range and -3 well
  // below it. The load must return without starting a level.
  for (int n : {0, 31, -3}) {
    g().currentLevel = n;
    levelLoad1function(g());
    EXPECT_EQ(g().levelRunning, 0);
  }
}

}  // namespace
}  // namespace hs::test
