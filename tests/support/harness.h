#pragma once
// A game on the headless platform with real physics, an in-memory store and
// recording audio, for tests and benchmarks.

#include <map>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/runtime.h"
#include "game/game.h"
#include "game/level.h"
#include "platform/audio.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace hs::test {

/// The services a test looks at, built before the game that uses them.
struct HarnessDevices {
  RecordingAudio audio;
  MemoryStore store;
  CapturingConsole console;
  std::vector<std::string> openedUrls;
  int quits = 0;
};

struct Harness : HarnessDevices, HeadlessGame {
  explicit Harness(std::map<std::string, double> stored = {}, Settings settings = {});

  /// Runs start-up; the game is then on the title, before its first frame.
  void start();
  /// One whole tick: the events, onFrame, the physics step and its collisions.
  void tick(const std::vector<InputEvent>& events = {});
  void ticks(int n);
  /// The first half of a tick only (input and onFrame), as the last tick of a run.
  void frame(const std::vector<InputEvent>& events = {});

  /// Makes `level` the description of level n.
  void setLevel(int n, const LevelDescription& level);
  /// As if level n's button had been tapped: the next frame loads it.
  void enterLevel(int n);

  Game& g() { return game; }
  Node& obj(NodeId id) { return scene[id]; }
  std::vector<std::string> played() const { return audio.played(); }
};

/// A small level: a long flat floor whose top is at y 282 (the caveman rests at
/// 262.5), the start at (124.5, 262.5), the cave far to the right, no enemies
/// placed (all 20 slots spare, look 0, fly 0, health 1).
LevelDescription flatLevel();

}  // namespace hs::test
