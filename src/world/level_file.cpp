#include "world/level_file.h"

#include "app/game.h"

namespace hs {

LevelReadResult parseLevel(const std::string&, const std::string& name) {
  LevelReadResult r;
  r.faults.push_back(name + ": level files cannot be read yet");
  return r;
}

LevelReadResult readLevelFile(const std::string& path) { return parseLevel("", path); }

void readLevels(Game&, const std::string&) {}

}  // namespace hs
