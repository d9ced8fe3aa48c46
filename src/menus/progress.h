#pragma once
// Saved progress: "a" the highest unlocked level, "z" the control layout.

namespace hs {

struct Game;

/// Start-up: "a" into maxlevel (absent or 0: 1, saved at once).
void readProgressAtStartup(Game& g);
/// Start-up: "z" into controlLayout (absent: 0, saved at once).
void readLayoutAtStartup(Game& g);
/// Reads "a" afresh into maxlevel.
void readMaxlevel(Game& g);
/// Stage-complete entry: unlock the next level if it is not yet.
void unlockNextLevel(Game& g);
void saveLayout(Game& g);

}  // namespace hs
