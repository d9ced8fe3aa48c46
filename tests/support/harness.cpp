/*
 * Builds a headless game on in-memory devices and drives it one tick or frame at a time. The
 * devices are filled and wired into the setup before the game is built from it, so stored values
 * are there from the start. A test then calls start, puts a level in place and enters it, and the
 * next tick or frame loads it.
 */
#include "support/harness.h"

#include "app/startup.h"
#include "menus/screens.h"

namespace hs::test {

namespace {

HeadlessSetup watched(HarnessDevices& d, std::map<std::string, double> stored, Settings settings) {
  d.store.values = std::move(stored);
  HeadlessSetup s;
  s.audio = &d.audio;
  s.store = &d.store;
  s.console = &d.console;
  s.settings = std::move(settings);
  s.host.openUrl = [&d](const std::string& url) { d.openedUrls.push_back(url); };
  s.host.quit = [&d] { ++d.quits; };
  return s;
}

}  // namespace

Harness::Harness(std::map<std::string, double> stored, Settings settings)
    : HeadlessGame(watched(*this, std::move(stored), std::move(settings))) {}

void Harness::start() { startUp(game); }

void Harness::tick(const std::vector<InputEvent>& events) {
  // Set before the runner goes, so lines recorded during this tick carry its number.
  audio.setTick(game.tick + 1);
  runner.tick(events);
}

void Harness::ticks(int n) {
  for (int i = 0; i < n; ++i) tick();
}

void Harness::frame(const std::vector<InputEvent>& events) {
  audio.setTick(game.tick + 1);
  runner.frame(events);
}

void Harness::setLevel(int n, const LevelDescription& level) {
  game.levels[n] = level;
  game.levelReady[n] = true;
  game.levelFault[n].clear();
}

void Harness::enterLevel(int n) {
  Game& g = game;
  removeTitleScreen(g);
  removeWorldScreen(g);
  removeLevelScreen(g);
  clearscreenmain(g);
  g.gameState = kPlaying;
  // Zero together with kPlaying makes the next frame load level n.
  g.levelRunning = 0;
  g.currentLevel = n;
}

LevelDescription flatLevel() {
  LevelDescription d;
  d.musicTrack = 1;
  d.energyBarOn = 1;
  d.verticalScroll = 0;
  d.backdropImage = "images/mountains1.png";
  d.groundTexture = "images/ground1000.png";
  d.topTexture = "images/ground3000.png";
  // The floor's top is 301 - 38 / 2 = 282, and it runs from x 1500 - 2000 = -500 to 3500.
  d.groundLayout = {Rect{1500, 301, 4000, 38}};
  d.cavePosition = {3000, 240};
  d.playerStart = {124.5, 262.5};
  for (EnemySlot& e : d.enemySlots) {
    e = EnemySlot{};
    e.health = 1;
    e.way = -1;
    e.fly = 0;
    e.look = kRaptor;
  }
  return d;
}

}  // namespace hs::test
