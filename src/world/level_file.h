#pragma once
// Reading and checking level files (Tiled JSON maps).

#include <string>
#include <vector>

#include "game/level.h"
#include "platform/console.h"

namespace hs {

struct LevelReadResult {
  LevelDescription level;
  /// Every fault found, each naming the file, the object and the field.
  std::vector<std::string> faults;
  bool ok() const { return faults.empty(); }
};

/// Reads one Tiled map (JSON) and checks it against the pools' limits. `name` is
/// used in messages (usually the path). Never throws: any text at all gives
/// either a description or a list of faults.
LevelReadResult parseLevel(const std::string& text, const std::string& name);
/// As parseLevel, from a file; an unreadable file is one fault.
LevelReadResult readLevelFile(const std::string& path);

}  // namespace hs
