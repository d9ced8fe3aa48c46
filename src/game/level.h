#pragma once
// One level's data as its file gives it; the loader in world/ lays it over the
// fixed pools.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/enemy.h"
#include "game/pools.h"

namespace hs {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;  // centre and size
};

struct Point {
  double x = 0, y = 0;
};

struct PlatformPlacement {
  int slot = 1;  // 1..kPlatformSlots
  double x = 0, y = 0;
};

struct EnemySlot {
  std::optional<Rect> placement;  // present for the slots the level uses
  double health = 1;
  double way = -1;
  int fly = 0;
  int look = kFlame;
  std::optional<int> shoots;
  int fixedHazard = 0;
};

struct LevelDescription {
  int musicTrack = 1;
  int energyBarOn = 1;
  int verticalScroll = 0;
  std::string backdropImage = "images/mountains1.png";  // full paths, "images/..."
  std::string groundTexture = "images/ground1000.png";
  std::vector<std::string> blockPictures;  // empty: tiled ground texture
  std::string topTexture = "images/ground3000.png";
  std::vector<Rect> groundLayout;
  std::vector<Rect> waterLayout;
  std::vector<PlatformPlacement> platformLayout;
  std::vector<Point> itemLayout;
  bool enemySlotsGiven = true;  // false: the slots keep what the last level gave them
  std::array<EnemySlot, kEnemySlots> enemySlots;
  int diamondBodies = 0;
  Point cavePosition;
  Point playerStart;
};

}  // namespace hs
