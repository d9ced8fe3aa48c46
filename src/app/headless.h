#pragma once
// The game without a device: its services, the Game and its runner, built in
// one place. The host runs it headless or under a window; the tools, the
// benchmarks and the test harness run it as it is or with one service swapped.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/runtime.h"
#include "game/game.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/console.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace hs {

/// A console nobody reads; it only counts what it was told.
class QuietConsole : public Console {
 public:
  void print(const std::string&) override { ++lines; }
  long lines = 0;
};

/// What sets one headless game apart; every field left alone is the quiet
/// default (silent audio, a store in memory, a quiet console, a host that
/// opens nothing and ignores quitting). The setters chain, so a game that
/// differs in one way says so in one argument: `HeadlessSetup().use(audio)`.
struct HeadlessSetup {
  Audio* audio = nullptr;
  Console* console = nullptr;
  /// Where the progress is kept: this store, else the file at `saveFile`, else memory.
  Store* store = nullptr;
  std::string saveFile;
  /// What the memory store holds at start.
  std::map<std::string, double> stored;
  Settings settings;
  Host host;

  HeadlessSetup& use(Audio& a) { return audio = &a, *this; }
  HeadlessSetup& use(Console& c) { return console = &c, *this; }
  HeadlessSetup& use(Store& s) { return store = &s, *this; }
  HeadlessSetup& saveTo(std::string path) { return saveFile = std::move(path), *this; }
};

/// A player who has opened every level, progress in memory.
HeadlessSetup everyLevelOpen();

class HeadlessGame {
 public:
  explicit HeadlessGame(HeadlessSetup setup = {});
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  Scene scene;
  PhysicsWorld physics{scene};
  StandInAdService ads;
  SilentAudio silent;
  MemoryStore memory;
  QuietConsole quiet;
  std::unique_ptr<FileStore> file;  // only with a saveFile
  Game game;
  Runner runner{game};
};

}  // namespace hs
