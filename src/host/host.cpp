// Wires the game to the device: SDL for the window, the headless runner for
// tests and tools. The only code that knows both the game and SDL.
#include "host/host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "app/cli.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "app/startup.h"
#include "app/state_json.h"
#include "creatures/enemies.h"
#include "game/game.h"
#include "menus/focus.h"
#include "menus/screens.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/render.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/web_page.h"
#include "world/level_file.h"
#include "world/loader.h"

namespace hs {
namespace {

bool isDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The assets stand beside the program in a build tree and under share/ when
// installed, both found from the program's own folder, so any prefix works.
#ifndef HS_INSTALLED_DATA
#define HS_INSTALLED_DATA "../share/games/hammerstone"
#endif

std::string findAssets(std::string& tried) {
  const std::string base = programDir();
  const std::string places[] = {base + "assets", base + HS_INSTALLED_DATA};
  for (const std::string& p : places)
    if (isDir(p + "/images")) return p;
  tried = places[0] + " or " + places[1];
  return {};
}

bool makeDirs(const std::string& dir, std::string& error) {
  for (std::size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
  }
  if (!isDir(dir)) {
    error = "not a folder";
    return false;
  }
  return true;
}

// The save folder must take a new file; find out once, at start-up, and say so
// once. No probe file: access() asks the permission bits and the mount, and the
// saves report anything else themselves.
bool probeWritable(const std::string& dir, std::string& error) {
  if (!makeDirs(dir, error)) return false;
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

bool writeText(const std::string& path, const std::string& text, Console& console) {
  std::string error;
  if (!writeOutputFile(path, text, error)) {
    console.print(error);
    return false;
  }
  return true;
}

/// The file store; after every save that landed, the browser's copy of the save
/// folder is written through (nothing elsewhere).
class PersistedStore : public Store {
 public:
  explicit PersistedStore(FileStore& file) : file_(file) {}
  std::optional<double> get(const std::string& key) const override { return file_.get(key); }
  bool save(const std::map<std::string, double>& pairs) override {
    const bool saved = file_.save(pairs);
    if (saved) persistSaves();
    return saved;
  }
  std::string describe() const override { return file_.describe(); }

 private:
  FileStore& file_;
};

void printFaults(const std::vector<std::string>& faults, std::size_t count, const std::string& file, Console& console) {
  for (const std::string& f : faults) console.print(f);
  if (count > faults.size()) console.print(file + ": " + std::to_string(count - faults.size()) + " more faults");
}

bool overview(Game& g, const std::string& assets, const std::string& path, Console& console) {
  levelLoad1function(g);
  // The loader leaves each slot the picture of whatever last used it; the first
  // frame's image swap gives every enemy its own.
  updateenemy1sanimation(g);
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  auto grow = [&](const Node& n) {
    if (n.width <= 0 || n.height <= 0) return;
    minX = std::min(minX, n.x - n.width / 2), maxX = std::max(maxX, n.x + n.width / 2);
    minY = std::min(minY, n.y - n.height / 2), maxY = std::max(maxY, n.y + n.height / 2);
  };
  for (NodeId b : g.groundBlocks) grow(g.obj(b));
  for (NodeId b : g.waterBlocks) grow(g.obj(b));
  grow(g.obj(g.caveExit));
  grow(g.obj(g.player.obj));
  std::vector<Mark> marks;
  for (const Enemy& e : g.enemies) {
    const Node& n = g.obj(e.obj);
    if (n.x < -2000 && n.y > 2000) continue;  // parked
    grow(n);
    marks.push_back({n.x, n.y, n.width, n.height, SDL_Color{230, 40, 40, 255}});
  }
  const Node& p = g.obj(g.player.obj);
  const Node& c = g.obj(g.caveExit);
  marks.push_back({p.x, p.y, p.width, p.height, SDL_Color{40, 220, 60, 255}});
  marks.push_back({c.x, c.y, c.width, c.height, SDL_Color{250, 220, 40, 255}});
  if (minX > maxX) {
    console.print("level " + std::to_string(g.currentLevel) + " has nothing to draw");
    return false;
  }
  // The backdrops stand at the screen, so the picture gets its own behind the
  // whole level; the screen's widgets have no place in a picture of the level.
  const std::string backdrop = g.obj(g.backdrop1).image;
  // The menu buttons are destroyed once a level starts: hide only what lives.
  auto hide = [&g](NodeId id) {
    if (g.scene.alive(id)) g.obj(id).visible = false;
  };
  for (NodeId id : {g.backdrop1, g.backdrop2, g.energyBar.obj, g.leftButton, g.rightButton, g.jumpButton, g.throwButton,
                    g.pauseButton, g.resumeButton, g.controlButton, g.menuButton, g.playButton, g.moreGamesButton,
                    g.creditButton, g.backButton, g.worldTitle, g.titleBanner, g.menuBackdrop})
    hide(id);
  for (NodeId id : g.worldButtons) hide(id);
  for (NodeId id : g.levelButtons) hide(id);
  std::string error;
  if (!writeOverview(g.scene, assets, path, minX - 40, minY - 40, maxX + 40, maxY + 40, backdrop, marks, console,
                     error)) {
    console.print(error);
    return false;
  }
  return true;
}

}  // namespace

int runMain(int argc, const char* const* argv) {
  StderrConsole console;
  CommandLine cl = parseCommandLine(argc, argv);
  if (!cl.error.empty()) {
    console.print(cl.error);
    std::fputs(usage().c_str(), stderr);
    std::fputs("Try 'hammerstone --help' for more information.\n", stderr);
    return 2;
  }
  const Options& o = cl.options;
  if (o.help) {
    std::fputs(helpText().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }

  std::string tried;
  const std::string assets = o.assets.empty() ? findAssets(tried) : o.assets;
  if (assets.empty()) {
    console.print("no assets found in " + tried + " (build the game, or pass --assets DIR)");
    return 2;
  }
  if (!isDir(assets) || !isDir(assets + "/images")) {
    console.print("assets folder " + assets + " is missing or has no images/ in it");
    return 2;
  }

  Replay replay;
  if (!o.replay.empty()) {
    ReplayRead r = readReplayFile(o.replay);
    printFaults(r.faults, r.faultCount, o.replay, console);
    if (!r.faults.empty()) return 2;
    replay = std::move(r.replay);
  }

  Settings settings;
  loadSettings(assets + "/settings.json", false, settings, console);
  const std::string configDir = userConfigDir();
  if (!configDir.empty()) loadSettings(configDir + "/settings.json", true, settings, console);
  std::string saveDir = o.saveDir.empty() ? userDataDir() : o.saveDir;
  bool writable = false;
  if (saveDir.empty()) {
    console.print("no folder for saved progress could be found; progress will not be kept");
  } else {
    std::string why;
    writable = probeWritable(saveDir, why);
    if (!writable)
      console.print("save folder " + saveDir + " cannot be written (" + why + "); progress will not be kept");
    // Older versions read the override from here only; it still wins, so a
    // --save-dir run can carry its own settings.
    loadSettings(saveDir + "/settings.json", true, settings, console);
  }

  std::unique_ptr<SdlApp> app;
  std::unique_ptr<Audio> device;
  // An overview is a picture: no window, no sound device.
  const bool headless = o.headless || !o.overview.empty();
  if (!headless) {
    app = std::make_unique<SdlApp>(console);
    std::string error;
    WindowChoice remembered;
    if (!configDir.empty() && !o.windowScale) remembered = loadWindowChoice(configDir + "/window.json", console);
    // The title's two large pictures; the rest of its first frame is small.
    app->decodeAhead({"images/mountains1.png", "images/title1.png"});
    if (!app->openWindow(assets, o.windowScale, remembered, error)) {
      console.print(error + " (try --headless)");
      return 2;
    }
    auto mixer = std::make_unique<MixerAudio>(assets, console);
    mixer->open();
    onAssetsArrived([m = mixer.get()] { m->assetsArrived(); });
    device = std::move(mixer);
  } else {
    device = std::make_unique<SilentAudio>();
  }
  RecordingAudio recorder(device.get());
  Audio& audio = o.audioLog.empty() ? *device : static_cast<Audio&>(recorder);

  Scene scene;
  PhysicsWorld physics(scene);
  FileStore file(saveDir.empty() ? std::string("/nonexistent/progress.json") : saveDir + "/progress.json", console);
  if (!writable) file.holdSaves();
  PersistedStore store(file);
  StandInAdService ads;
  bool stop = false;
  Host host;
  host.openUrl = [&console](const std::string& url) { openWebAddress(url, console); };
  if (o.headless) host.openUrl = [&console](const std::string& url) { console.print("would open " + url); };
  host.quit = [&] {
    stop = true;
    if (app) app->quit();
  };
  Game g(Services{scene, physics, audio, store, ads, console, settings, host});
  publishState([&g] { return stateLine(g); });
  // The window's first frame is the title, which needs no level: the level files
  // are read once it is shown, before any input reaches the game.
  bool levelsRead = o.headless || o.level || !o.overview.empty();
  auto readLevelsOnce = [&] {
    if (levelsRead) return;
    levelsRead = true;
    readLevels(g, assets + "/levels");
  };
  if (levelsRead) readLevels(g, assets + "/levels");
  startUp(g);
  if (o.level) {
    if (!g.levelReady[o.level]) {
      const std::string& all = g.levelFault[o.level];
      console.print("level " + std::to_string(o.level) + " cannot be played: " + all.substr(0, all.find('\n')));
      return 2;
    }
    startLevelDirectly(g, o.level);
  }
  if (!o.overview.empty()) return overview(g, assets, o.overview, console) ? 0 : 2;

  Runner runner(g);
  std::vector<std::string> recorded;
  std::size_t next = 0;
  std::vector<InputEvent> due;
  long limit = o.frames;
  if (replay.endTick >= 0) limit = limit < 0 ? replay.endTick : std::min(limit, replay.endTick);
  if (limit < 0 && o.headless) limit = 1;

  auto frame = [&](const std::vector<InputEvent>& live) {
    const long t = g.tick + 1;
    recorder.setTick(t);
    due.clear();
    while (next < replay.events.size() && replay.events[next].tick <= t) due.push_back(replay.events[next++].event);
    due.insert(due.end(), live.begin(), live.end());
    if (t > 1 || !due.empty()) readLevelsOnce();
    if (!o.record.empty())
      for (const InputEvent& e : due) recorded.push_back(replayLine(t, e));
    runner.frame(due);
  };

  if (o.headless) {
    for (long t = 1; t <= limit && !stop; ++t) {
      frame({});
      // The run ends after the frame of its last tick: what it printed is what
      // that frame left, and a replay recorded in the window ends the same way.
      if (t < limit) runner.physics();
    }
  } else {
    SdlApp::Loop loop;
    loop.frame = frame;
    loop.physics = [&] { runner.physics(); };
    loop.done = [&] { return stop || (limit >= 0 && g.tick >= limit); };
    loop.spareSides = [&] { return showsSpareSides(g); };
    loop.backdrops = {g.backdrop1, g.backdrop2};
    loop.focus = [&](Highlight& h) {
      NodeId id = shownFocus(g, runner.focus());
      if (!id.valid()) return false;
      const Node& n = g.obj(id);
      h = {n.x, n.y, n.width, n.height};
      return true;
    };
    app->run(scene, loop);
    readLevelsOnce();  // a window closed on its first frame still reports faulty files
    if (!configDir.empty()) saveWindowChoice(configDir + "/window.json", app->windowChoice(), console);
  }

  int status = 0;
  if (!o.screenshot.empty()) {
    std::string error;
    if (!writeScreenshot(scene, assets, o.screenshot, o.windowScale ? o.windowScale : 1, console, error)) {
      console.print(error);
      status = 2;
    }
  }
  if (!o.record.empty()) {
    std::string text = "# recorded by hammerstone " HS_VERSION "\n";
    for (const std::string& l : recorded) text += l + "\n";
    text += std::to_string(g.tick) + " end\n";
    if (!writeText(o.record, text, console)) status = 2;
  }
  if (!o.audioLog.empty()) {
    std::string text;
    for (const std::string& l : recorder.lines()) text += l + "\n";
    if (!writeText(o.audioLog, text, console)) status = 2;
  }
  if (!o.dump.empty() && !writeText(o.dump, dumpGame(g) + "\n", console)) status = 2;
  if (o.printState) std::printf("%s\n", stateLine(g).c_str());
  return status;
}

}  // namespace hs
