#pragma once
// Reading the level files into the game, the level start and the per-level loaders.

#include <map>
#include <string>
#include <utility>

#include "world/level_file.h"

namespace hs {

struct Game;

/// Level files read before readLevels needs them, one a call (a browser spreads
/// the work over display frames); readLevels takes what is here, as it was read.
class LevelsAhead {
 public:
  explicit LevelsAhead(std::string levelsDir) : dir_(std::move(levelsDir)) {}
  /// Reads the next level file; false once none is left.
  bool readNext();
  /// The file of level `n` as read ahead, once; false if it was not.
  bool take(int n, LevelReadResult& out);

 private:
  std::string dir_;
  int next_ = 1;
  std::map<int, LevelReadResult> read_;
};

/// Reads level01.tmj .. level30.tmj under `levelsDir` into g.levels. A good file
/// makes its level ready; a faulty one leaves it unplayable with its faults in
/// g.levelFault (printed, at most kFaultsShown a file); missing files are one line
/// in all. Files in `ahead` are not read again.
void readLevels(Game& g, const std::string& levelsDir, LevelsAhead* ahead = nullptr);

/// The level start: resets what all levels share and runs the loader of
/// currentLevel. Leaves levelRunning 1 and the world running, or, for a level
/// that is not ready (or a number outside 1..30), levelRunning 0.
void levelLoad1function(Game& g);
/// The common load of one level's description; `n` is 1..30. A level whose file
/// was missing or faulty loads nothing; its fault goes to the console once.
void loadLevel(Game& g, int n);
void loadLevel1(Game& g);
void loadLevel2(Game& g);
void loadLevel3(Game& g);
void loadLevel4(Game& g);
void loadLevel5(Game& g);
void loadLevel6(Game& g);
void loadLevel7(Game& g);
void loadLevel8(Game& g);
void loadLevel9(Game& g);
void loadLevel10(Game& g);
void loadLevel11(Game& g);
void loadLevel12(Game& g);
void loadLevel13(Game& g);
void loadLevel14(Game& g);
void loadLevel15(Game& g);
void loadLevel16(Game& g);
void loadLevel17(Game& g);
void loadLevel18(Game& g);
void loadLevel19(Game& g);
void loadLevel20(Game& g);
void loadLevel21(Game& g);
void loadLevel22(Game& g);
void loadLevel23(Game& g);
void loadLevel24(Game& g);
void loadLevel25(Game& g);
void loadLevel26(Game& g);
void loadLevel27(Game& g);
void loadLevel28(Game& g);
void loadLevel29(Game& g);
void loadLevel30(Game& g);

}  // namespace hs
