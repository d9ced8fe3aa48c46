#include "world/loader.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/paths.h"
#include "world/level_file.h"

namespace hs {
namespace {

// Names for the re-made blocks, so that dumps and messages can tell them apart.
constexpr const char* kGroundNames[kGroundSlots] = {
    "groundBlocks[1]",  "groundBlocks[2]",  "groundBlocks[3]",  "groundBlocks[4]",  "groundBlocks[5]",
    "groundBlocks[6]",  "groundBlocks[7]",  "groundBlocks[8]",  "groundBlocks[9]",  "groundBlocks[10]",
    "groundBlocks[11]", "groundBlocks[12]", "groundBlocks[13]", "groundBlocks[14]", "groundBlocks[15]",
    "groundBlocks[16]", "groundBlocks[17]", "groundBlocks[18]", "groundBlocks[19]", "groundBlocks[20]"};
constexpr const char* kWaterNames[kWaterSlots] = {"waterBlocks[1]", "waterBlocks[2]", "waterBlocks[3]",
                                                  "waterBlocks[4]", "waterBlocks[5]"};

// One copy of a tiled texture covers 16 units. A spare block has no size and
// draws nothing, so its scale only has to stay a finite number.
double copies16(double size) { return size > 0 ? 16 / size : 1; }

void park(Node& n, double x, double y) {
  n.x = x;
  n.y = y;
}

// The body table: the first row that applies.
BodyDef enemyBody(int fixedHazard, int fly, const std::vector<Vec2>& diamond) {
  BodyDef def;
  if (fixedHazard == 1) {
    def = BodyDef::staticBody(1, 1, true);
  } else if (fly == 2) {
    def = BodyDef::staticBody(1, 0, true);
  } else if (fly == 3) {
    def = BodyDef::dynamicBody(0, 0);
  } else {
    def = BodyDef::dynamicBody(1, 0);
  }
  def.fixedRotation = true;
  if (!diamond.empty()) {
    def.polygon = diamond;
  } else if (def.type == BodyType::Dynamic) {
    def.cutCorners = true;  // walkers must not catch on the seams between blocks
  }
  return def;
}

void commonLoad(Game& g, const LevelDescription& d) {
  Scene& s = g.scene;
  PhysicsWorld& w = g.physics;

  // 1: the level's music, and hunger off where it has none.
  g.musicTrack = d.musicTrack;
  if (d.energyBarOn == 0) g.energyBar.on = 0;

  // 2-3: new blocks are drawn above everything that exists now.
  for (int k = 0; k < kGroundSlots; ++k) {
    s.destroy(g.groundBlocks[k]);
    g.groundBlocks[k] = s.newImage("images/ground1.png", 0, 0, kGroundNames[k]);
  }
  for (int k = 0; k < kWaterSlots; ++k) {
    s.destroy(g.waterBlocks[k]);
    g.waterBlocks[k] = s.newImage("images/water1.png", 0, 0, kWaterNames[k]);
  }

  // 4-6: the backdrop, everything of the last level parked, the caveman alive at his start.
  s.setImage(g.backdrop1, d.backdropImage);
  s.setImage(g.backdrop2, d.backdropImage);
  for (const Ledge& p : g.platforms) park(g.obj(p.obj), -3000, -1000);
  for (const Item& it : g.items) park(g.obj(it.obj), -3000, -1000);
  for (const Hammer& h : g.hammers) park(g.obj(h.obj), -3000, 1000);
  g.player.health = 1;
  park(g.obj(g.player.obj), d.playerStart.x, d.playerStart.y);

  // 7: the ground blocks the level uses; the rest stay without size.
  const int blocks = static_cast<int>(std::min<std::size_t>(d.groundLayout.size(), kGroundSlots));
  for (int k = 0; k < blocks; ++k) {
    const Rect& r = d.groundLayout[k];
    Node& n = g.obj(g.groundBlocks[k]);
    n.visible = true;
    n.width = r.w;
    n.height = r.h;
    n.x = r.x;
    n.y = r.y;
  }

  // 8: the ground texture tiled in 16-unit copies, or one picture per block.
  if (d.blockPictures.empty()) {
    s.setTextureRepeat(true);
    for (NodeId b : g.groundBlocks) {
      s.setImage(b, d.groundTexture);
      Node& n = g.obj(b);
      n.texScaleX = copies16(n.width);
      n.texScaleY = copies16(n.height);
    }
  } else {
    s.setTextureRepeat(false);
    const int pictures = static_cast<int>(std::min<std::size_t>(d.blockPictures.size(), kGroundSlots));
    for (int k = 0; k < pictures; ++k) s.setImage(g.groundBlocks[k], d.blockPictures[k]);
  }

  // 9: a strip sits on its block's top edge; the block covers its lower half.
  for (int k = 0; k < kGroundSlots; ++k) {
    const Node& b = g.obj(g.groundBlocks[k]);
    Node& t = g.obj(g.groundTops[k]);
    t.width = b.width;
    t.height = 16;
    t.x = b.x;
    t.y = b.y - b.height / 2;
  }
  s.setTextureRepeat(true);
  for (NodeId t : g.groundTops) {
    s.setImage(t, d.topTexture);
    Node& n = g.obj(t);
    n.texScaleX = copies16(n.width);
    n.texScaleY = 1;
  }

  // 10: the pools, their water tiled in 16-unit copies.
  const int waters = static_cast<int>(std::min<std::size_t>(d.waterLayout.size(), kWaterSlots));
  for (int k = 0; k < waters; ++k) {
    const Rect& r = d.waterLayout[k];
    NodeId id = g.waterBlocks[k];
    Node& n = g.obj(id);
    n.visible = true;
    n.width = r.w;
    n.height = r.h;
    n.x = r.x;
    n.y = r.y;
    s.setTextureRepeat(true);
    s.setImage(id, "images/water1000.png");
    n.texScaleX = copies16(n.width);
    n.texScaleY = copies16(n.height);
  }

  // 11: platforms keep their size; checkPlatforms gives them bodies.
  for (const PlatformPlacement& p : d.platformLayout) {
    if (p.slot < 1 || p.slot > kPlatformSlots) continue;
    Node& n = g.obj(g.platforms[p.slot - 1].obj);
    n.visible = true;
    n.x = p.x;
    n.y = p.y;
  }

  // 12: every enemy faces left, upright, without a body.
  for (Enemy& e : g.enemies) {
    e.lastx = 0;
    w.removeBody(e.obj);
    Node& n = g.obj(e.obj);
    park(n, -2599, 2130);
    if (n.xScale < 0) n.xScale = 1;
    e.way = -1;
    if (e.upsidedown == 1) {
      n.yScale = 1;
      e.upsidedown = 0;
    }
  }

  // 13-15: the placed enemies sized and placed, every slot's fields (unless the
  // level keeps the last level's), and those walking right mirrored.
  for (int k = 0; k < kEnemySlots; ++k) {
    const EnemySlot& slot = d.enemySlots[k];
    if (!slot.placement) continue;
    Node& n = g.obj(g.enemies[k].obj);
    n.visible = true;
    n.width = slot.placement->w;
    n.height = slot.placement->h;
    n.x = slot.placement->x;
    n.y = slot.placement->y;
  }
  if (d.enemySlotsGiven) {
    for (int k = 0; k < kEnemySlots; ++k) {
      const EnemySlot& slot = d.enemySlots[k];
      Enemy& e = g.enemies[k];
      e.health = slot.health;
      e.way = slot.way;
      e.fly = slot.fly;
      e.look = slot.look;
      if (slot.shoots) e.shoots = *slot.shoots;
    }
  }
  for (Enemy& e : g.enemies)
    if (e.way > 0) g.obj(e.obj).xScale = -1;

  // 16: the size and `fly` are set by now.
  std::vector<Vec2> diamond;
  if (d.diamondBodies == 1) {
    const Node& boss = g.obj(g.enemies[0].obj);
    const double hw = boss.width / 2, hh = boss.height / 2;
    diamond = {{-hw, 0}, {0, -hh}, {hw, 0}, {0, hh}};
  }
  for (int k = 0; k < kEnemySlots; ++k) {
    const Enemy& e = g.enemies[k];
    const int fixedHazard = d.enemySlotsGiven ? d.enemySlots[k].fixedHazard : 0;
    w.addBody(e.obj, enemyBody(fixedHazard, e.fly, diamond));
  }

  // 17-19: the meat, the cave, and the ground blocks' bodies.
  const int items = static_cast<int>(std::min<std::size_t>(d.itemLayout.size(), kItemSlots));
  for (int k = 0; k < items; ++k) {
    Node& n = g.obj(g.items[k].obj);
    n.visible = true;
    n.x = d.itemLayout[k].x;
    n.y = d.itemLayout[k].y;
    n.width = 26;
    n.height = 26;
  }
  park(g.obj(g.caveExit), d.cavePosition.x, d.cavePosition.y);
  for (NodeId b : g.groundBlocks) w.addBody(b, BodyDef::staticBody(1, 1));

  // 20-22: the draw order after a load.
  s.toFront(g.platformsGroup);
  s.toFront(g.player.obj);
  s.toFront(g.hammersGroup);
  s.toFront(g.enemiesGroup);
  for (NodeId b : g.waterBlocks) s.toFront(b);
  for (NodeId b : g.waterBlocks) g.obj(b).alpha = 0.5;
  for (NodeId c : {g.leftButton, g.rightButton, g.jumpButton, g.throwButton, g.pauseButton, g.controlButton,
                   g.resumeButton, g.menuButton})
    s.toFront(c);

  // 23-25: he starts at rest, on a new body.
  w.start();
  g.player.run = 0;
  g.player.runspeed = 0;
  w.removeBody(g.player.obj);
  BodyDef man = BodyDef::dynamicBody(1, 0, true);
  man.cutCorners = true;
  w.addBody(g.player.obj, man);
  g.levelRunning = 1;
  g.moveEverythingUpDown1 = d.verticalScroll;
}

using Loader = void (*)(Game&);
constexpr Loader kLoaders[kLevelCount] = {loadLevel1,  loadLevel2,  loadLevel3,  loadLevel4,  loadLevel5,  loadLevel6,
                                          loadLevel7,  loadLevel8,  loadLevel9,  loadLevel10, loadLevel11, loadLevel12,
                                          loadLevel13, loadLevel14, loadLevel15, loadLevel16, loadLevel17, loadLevel18,
                                          loadLevel19, loadLevel20, loadLevel21, loadLevel22, loadLevel23, loadLevel24,
                                          loadLevel25, loadLevel26, loadLevel27, loadLevel28, loadLevel29, loadLevel30};

std::string levelPath(const std::string& levelsDir, int n) {
  char file[16];
  std::snprintf(file, sizeof file, "level%02d.tmj", n);
  return levelsDir + "/" + file;
}

}  // namespace

bool LevelsAhead::readNext() {
  if (next_ > kLevelCount) return false;
  const std::string path = levelPath(dir_, next_);
  if (pathExists(path)) read_[next_] = readLevelFile(path);
  return ++next_ <= kLevelCount;
}

bool LevelsAhead::take(int n, LevelReadResult& out) {
  auto it = read_.find(n);
  if (it == read_.end()) return false;
  out = std::move(it->second);
  read_.erase(it);
  return true;
}

void readLevels(Game& g, const std::string& levelsDir, LevelsAhead* ahead) {
  std::vector<int> missing;
  for (int n = 1; n <= kLevelCount; ++n) {
    const std::string path = levelPath(levelsDir, n);
    g.levelReady[n] = false;
    g.levelFaultReported[n] = false;
    if (!pathExists(path)) {
      missing.push_back(n);
      g.levelFault[n] = path + ": no level file";
      continue;
    }
    LevelReadResult r;
    if (!ahead || !ahead->take(n, r)) r = readLevelFile(path);
    if (r.ok()) {
      g.levels[n] = std::move(r.level);
      g.levelReady[n] = true;
      g.levelFault[n].clear();
      continue;
    }
    g.levelFault[n].clear();
    for (std::size_t i = 0; i < r.faults.size(); ++i) {
      // A mangled file can hold thousands of faults; the first few tell the story.
      if (i < kFaultsShown) g.console.print(r.faults[i]);
      g.levelFault[n] += (i == 0 ? "" : "\n") + r.faults[i];
    }
    if (r.faults.size() > kFaultsShown)
      g.console.print(path + ": " + std::to_string(r.faults.size() - kFaultsShown) + " more faults");
  }
  if (missing.empty()) return;
  // One line for all missing files, with runs folded: "levels 2..7, 9, 11..30".
  std::string runs;
  for (std::size_t i = 0; i < missing.size();) {
    std::size_t j = i;
    while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
    runs += (runs.empty() ? "" : ", ") + std::to_string(missing[i]);
    if (j > i) runs += ".." + std::to_string(missing[j]);
    i = j + 1;
  }
  g.console.print(levelsDir + ": no level file for " + (missing.size() == 1 ? "level " : "levels ") + runs);
}

void levelLoad1function(Game& g) {
  g.moveEverythingUpDown1 = 0;
  g.physics.pause();
  for (Enemy& e : g.enemies) e.shoots = 0;
  for (const EnemyShot& f : g.enemyShots) g.obj(f.obj).x = -3000;
  g.energyBar.on = 1;
  g.enemy1animator = 0;

  if (g.currentLevel >= 1 && g.currentLevel <= kLevelCount) kLoaders[g.currentLevel - 1](g);

  g.scene.toFront(g.energyBar.obj);
  g.energyBar.health = 15;
  g.energyBar.timer = 50;
  g.scene.setImage(g.energyBar.obj, "images/energybar15.png");

  // Touching meat must raise a contact for the pickup test; a body it has stays.
  for (const Item& it : g.items)
    if (!g.physics.hasBody(it.obj)) g.physics.addBody(it.obj, BodyDef::staticBody(1, 0, true));

  g.scene.setTextureRepeat(false);
  g.scene.setImage(g.pauseButton, "images/pause1button.png");
}

void loadLevel(Game& g, int n) {
  if (n < 1 || n > kLevelCount) return;
  if (!g.levelReady[n]) {
    // The level start runs again every frame while levelRunning stays 0: say why once.
    if (!g.levelFaultReported[n]) {
      g.levelFaultReported[n] = true;
      // The reader printed every fault already; name the first and count the rest.
      const std::string& all = g.levelFault[n];
      std::string why = all.empty() ? "it has no description" : all.substr(0, all.find('\n'));
      const auto more = std::count(all.begin(), all.end(), '\n');
      if (more > 0) why += " (and " + std::to_string(more) + " more)";
      g.console.print("level " + std::to_string(n) + " cannot be played: " + why);
    }
    return;
  }
  commonLoad(g, g.levels[n]);
}

void loadLevel1(Game& g) { loadLevel(g, 1); }
void loadLevel2(Game& g) { loadLevel(g, 2); }
void loadLevel3(Game& g) { loadLevel(g, 3); }
void loadLevel4(Game& g) { loadLevel(g, 4); }
void loadLevel5(Game& g) { loadLevel(g, 5); }
void loadLevel6(Game& g) { loadLevel(g, 6); }
void loadLevel7(Game& g) { loadLevel(g, 7); }
void loadLevel8(Game& g) { loadLevel(g, 8); }
void loadLevel9(Game& g) { loadLevel(g, 9); }
void loadLevel10(Game& g) { loadLevel(g, 10); }
void loadLevel11(Game& g) { loadLevel(g, 11); }
void loadLevel12(Game& g) { loadLevel(g, 12); }
void loadLevel13(Game& g) { loadLevel(g, 13); }
void loadLevel14(Game& g) { loadLevel(g, 14); }
void loadLevel15(Game& g) { loadLevel(g, 15); }
void loadLevel16(Game& g) { loadLevel(g, 16); }
void loadLevel17(Game& g) { loadLevel(g, 17); }
void loadLevel18(Game& g) { loadLevel(g, 18); }
void loadLevel19(Game& g) { loadLevel(g, 19); }
void loadLevel20(Game& g) { loadLevel(g, 20); }
void loadLevel21(Game& g) { loadLevel(g, 21); }
void loadLevel22(Game& g) { loadLevel(g, 22); }
void loadLevel23(Game& g) { loadLevel(g, 23); }
void loadLevel24(Game& g) { loadLevel(g, 24); }
void loadLevel25(Game& g) { loadLevel(g, 25); }
void loadLevel26(Game& g) { loadLevel(g, 26); }
void loadLevel27(Game& g) { loadLevel(g, 27); }
void loadLevel28(Game& g) { loadLevel(g, 28); }
void loadLevel29(Game& g) { loadLevel(g, 29); }
void loadLevel30(Game& g) { loadLevel(g, 30); }

}  // namespace hs
