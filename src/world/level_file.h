#pragma once
// Reading and checking level files (Tiled JSON maps).

#include <string>
#include <vector>

#include "world/level.h"

namespace hs {

struct LevelReadResult {
  LevelDescription level;
  /// Every fault found, each naming the file, the object and the field.
  std::vector<std::string> faults;
  bool ok() const { return faults.empty(); }
};

/// `name` is used in messages (usually the path).
LevelReadResult parseLevel(const std::string& text, const std::string& name);
LevelReadResult readLevelFile(const std::string& path);

struct Game;
/// Reads levels/level01.tmj .. level30.tmj under `levelsDir` into the game; a
/// missing or faulty file leaves its level unplayable, with one message per fault.
void readLevels(Game& g, const std::string& levelsDir);

}  // namespace hs
