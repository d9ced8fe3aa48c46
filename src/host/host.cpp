// Wires the game to the device: SDL for the window, the headless runner for
// tests and tools. The only code that knows both the game and SDL.
#include "host/host.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "app/cli.h"
#include "app/headless.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "app/startup.h"
#include "app/state_json.h"
#include "creatures/enemies.h"
#include "game/game.h"
#include "menus/focus.h"
#include "menus/screens.h"
#include "platform/paths.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/web_page.h"
#include "world/level_file.h"
#include "world/loader.h"

namespace hs {
namespace {

bool isDir(const std::string& p) { return isFolder(p); }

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
    if (i < dir.size() && !isSeparator(dir[i])) continue;
    std::string part = dir.substr(0, i);
    if (!makeFolder(part)) {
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
  if (!folderWritable(dir)) {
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
  void keepHighest(const std::string& key, double lowest, double highest) override {
    file_.keepHighest(key, lowest, highest);
  }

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

/// What a run reads before its first tick: the command line and what it names.
struct Session {
  Options o;
  std::string assets;
  std::string configDir;
  std::string saveDir;  // empty: nowhere to keep progress
  bool writable = false;
  Replay replay;
  Settings settings;
  /// An overview is a picture: no window, no sound device.
  bool headless() const { return o.headless || !o.overview.empty(); }
};

/// The command line; a status to exit with when the run stops here.
std::optional<int> readCommandLine(int argc, const char* const* argv, Console& console, Options& o) {
  CommandLine cl = parseCommandLine(argc, argv);
  if (!cl.error.empty()) {
    console.print(cl.error);
    std::fputs(usage().c_str(), stderr);
    std::fputs("Try 'hammerstone --help' for more information.\n", stderr);
    return 2;
  }
  o = cl.options;
  if (o.help) std::fputs(helpText().c_str(), stdout);
  if (o.version) std::fputs(versionText().c_str(), stdout);
  if (o.help || o.version) return 0;
  return std::nullopt;
}

bool locateAssets(Session& s, Console& console) {
  std::string tried;
  s.assets = s.o.assets.empty() ? findAssets(tried) : s.o.assets;
  if (s.assets.empty()) {
    console.print("no assets found in " + tried + " (build the game, or pass --assets DIR)");
    return false;
  }
  if (!isDir(s.assets) || !isDir(s.assets + "/images")) {
    console.print("assets folder " + s.assets + " is missing or has no images/ in it");
    return false;
  }
  return true;
}

bool readReplay(Session& s, Console& console) {
  if (s.o.replay.empty()) return true;
  ReplayRead r = readReplayFile(s.o.replay);
  printFaults(r.faults, r.faultCount, s.o.replay, console);
  s.replay = std::move(r.replay);
  return r.faults.empty();
}

void readSettingsAndSaveFolder(Session& s, Console& console) {
  loadSettings(s.assets + "/settings.json", false, s.settings, console);
  s.configDir = userConfigDir();
  if (!s.configDir.empty()) loadSettings(s.configDir + "/settings.json", true, s.settings, console);
  std::string noSaveDir;
  s.saveDir = s.o.saveDir.empty() ? userDataDir(&noSaveDir) : s.o.saveDir;
  if (s.saveDir.empty()) {
    console.print("no folder for saved progress could be found (" + noSaveDir + "); progress will not be kept");
    return;
  }
  std::string why;
  s.writable = probeWritable(s.saveDir, why);
  if (!s.writable)
    console.print("save folder " + s.saveDir + " cannot be written (" + why + "); progress will not be kept");
  // Older versions read the override from here only; it still wins, so a
  // --save-dir run can carry its own settings.
  // On Windows the save folder is the config folder: read it once.
  if (s.saveDir != s.configDir) loadSettings(s.saveDir + "/settings.json", true, s.settings, console);
}

/// Step 1: the command line, the assets, the replay, the settings and the save
/// folder. A status to exit with when the run stops here.
std::optional<int> openSession(int argc, const char* const* argv, Console& console, Session& s) {
  if (std::optional<int> status = readCommandLine(argc, argv, console, s.o)) return status;
  if (!locateAssets(s, console) || !readReplay(s, console)) return 2;
  readSettingsAndSaveFolder(s, console);
  return std::nullopt;
}

/// The game of one run, its devices, and what it keeps for the outputs.
struct Run {
  Run(const Session& session, Console& c) : s(session), console(c) {}
  const Session& s;
  Console& console;
  std::unique_ptr<SdlApp> app;
  std::unique_ptr<Audio> device;
  std::unique_ptr<RecordingAudio> recorder;  // logs every call for --audio-log
  std::unique_ptr<FileStore> file;
  std::unique_ptr<PersistedStore> store;
  std::unique_ptr<HeadlessGame> game;
  bool stop = false;
  bool levelsRead = false;
  std::optional<LevelsAhead> ahead;  // level files read before the first tick
  ReplayFeed feed;
  std::vector<std::string> recorded;  // the lines --record writes
  // --window-scale is for one run; a window.json that could not be read is the user's.
  bool keepWindowFile = false;
};

bool openWindow(Run& r) {
  r.app = std::make_unique<SdlApp>(r.console);
  std::string error;
  WindowChoice remembered;
  if (!r.s.configDir.empty() && !r.s.o.windowScale)
    remembered = loadWindowChoice(r.s.configDir + "/window.json", r.console);
  r.keepWindowFile = r.s.o.windowScale || remembered.leftAlone;
  // The title's two large pictures; the rest of its first frame is small.
  r.app->decodeAhead({"images/mountains1.png", "images/title1.png"});
  if (!r.app->openWindow(r.s.assets, r.s.o.windowScale, remembered, error)) {
    r.console.print(error + " (try --headless)");
    return false;
  }
  if (!r.app->attachTestPad(error)) {
    r.console.print(error);
    return false;
  }
  auto mixer = std::make_unique<MixerAudio>(r.s.assets, r.console);
  mixer->open();
  onAssetsArrived([m = mixer.get()] { m->assetsArrived(); });
  r.device = std::move(mixer);
  return true;
}

/// Step 2: the devices (a window and its sound, or silence) and the game on them.
bool buildGame(Run& r) {
  const Session& s = r.s;
  if (!s.headless() && !openWindow(r)) return false;
  if (s.headless()) r.device = std::make_unique<SilentAudio>();
  r.recorder = std::make_unique<RecordingAudio>(r.device.get());
  r.file = std::make_unique<FileStore>(
      s.saveDir.empty() ? std::string("/nonexistent/progress.json") : s.saveDir + "/progress.json", r.console);
  if (!s.writable) r.file->holdSaves();
  r.store = std::make_unique<PersistedStore>(*r.file);
  HeadlessSetup setup;
  setup.audio = s.o.audioLog.empty() ? r.device.get() : r.recorder.get();
  setup.store = r.store.get();
  setup.console = &r.console;
  setup.settings = s.settings;
  Console& console = r.console;
  setup.host.openUrl = [&console](const std::string& url) { openWebAddress(url, console); };
  if (s.o.headless) setup.host.openUrl = [&console](const std::string& url) { console.print("would open " + url); };
  setup.host.quit = [&r] {
    r.stop = true;
    if (r.app) r.app->quit();
  };
  r.game = std::make_unique<HeadlessGame>(std::move(setup));
  Game& g = r.game->game;
  publishState([&g] { return stateLine(g); });
  publishLevel([&g] { return g.gameState == 0 ? g.currentLevel : 0; });
  return true;
}

// The window's first frame is the title, which needs no level: the level files
// are read once it is shown, before any input reaches the game.
void readLevelsOnce(Run& r) {
  if (r.levelsRead) return;
  r.levelsRead = true;
  readLevels(r.game->game, r.s.assets + "/levels", r.ahead ? &*r.ahead : nullptr);
  r.ahead.reset();
}

/// Step 3: start-up, and the level --level names. A status to exit with when
/// the run stops here (a level that cannot be played, an overview drawn).
std::optional<int> startGame(Run& r) {
  const Options& o = r.s.o;
  Game& g = r.game->game;
  if (o.headless || o.level || !o.overview.empty()) readLevelsOnce(r);
  startUp(g);
  if (o.level) {
    if (!g.levelReady[o.level]) {
      const std::string& all = g.levelFault[o.level];
      r.console.print("level " + std::to_string(o.level) + " cannot be played: " + all.substr(0, all.find('\n')));
      return 2;
    }
    startLevelDirectly(g, o.level);
  }
  if (!o.overview.empty()) return overview(g, r.s.assets, o.overview, r.console) ? 0 : 2;
  long limit = o.frames;
  if (r.s.replay.endTick >= 0) limit = limit < 0 ? r.s.replay.endTick : std::min(limit, r.s.replay.endTick);
  if (limit < 0 && o.headless) limit = 1;
  r.feed = ReplayFeed(r.s.replay.events, limit);
  return std::nullopt;
}

/// The first half of a tick, in either loop: the replay's events and the live
/// ones, recorded, then the frame.
void frame(Run& r, const std::vector<InputEvent>& live) {
  const std::vector<InputEvent>& due = r.feed.next(live);
  const long t = r.feed.tick();
  r.recorder->setTick(t);
  if (t > 1 || !due.empty()) readLevelsOnce(r);
  if (!r.s.o.record.empty())
    for (const InputEvent& e : due) r.recorded.push_back(replayLine(t, e));
  r.game->runner.frame(due);
}

// SDL turns SIGINT and SIGTERM into a quit, and the run ends as if the window
// were closed, remembering it. A closed terminal (SIGHUP) ends it the same way.
volatile std::sig_atomic_t hungUp = 0;

void catchHangUp() {
#if defined(SIGHUP) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  struct sigaction was {};
  if (::sigaction(SIGHUP, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) return;  // nohup wants it ignored
  struct sigaction on {};
  on.sa_handler = [](int) { hungUp = 1; };
  sigemptyset(&on.sa_mask);
  ::sigaction(SIGHUP, &on, nullptr);
#endif
}

/// Step 4, headless: ticks back to back.
void runHeadless(Run& r) {
  while (!r.feed.over() && !r.stop && !hungUp) {
    frame(r, {});
    r.feed.finish(r.game->runner);
  }
}

/// Step 4, in a window: ticks on the window's clock.
void runWindow(Run& r) {
  Game& g = r.game->game;
  Runner& runner = r.game->runner;
  SdlApp::Loop loop;
  loop.frame = [&r](const std::vector<InputEvent>& live) { frame(r, live); };
  loop.physics = [&runner] { runner.physics(); };
  loop.done = [&r] { return r.stop || r.feed.over() || hungUp; };
  loop.spareSides = [&g] { return showsSpareSides(g); };
  loop.backdrops = {g.backdrop1, g.backdrop2};
  if (!r.levelsRead) {
    r.ahead.emplace(r.s.assets + "/levels");
    loop.ahead = [&r] { return r.ahead && r.ahead->readNext(); };
  }
  loop.focus = [&g, &runner](Highlight& h) {
    NodeId id = shownFocus(g, runner.focus());
    if (!id.valid()) return false;
    const Node& n = g.obj(id);
    h = {n.x, n.y, n.width, n.height};
    return true;
  };
  r.app->run(r.game->scene, loop);
  readLevelsOnce(r);  // a window closed on its first frame still reports faulty files
  if (!r.s.configDir.empty() && !r.keepWindowFile)
    saveWindowChoice(r.s.configDir + "/window.json", r.app->windowChoice(), r.console);
}

/// Step 5: what the command line asked to be written; 2 if any could not be.
int writeOutputs(Run& r) {
  const Options& o = r.s.o;
  Game& g = r.game->game;
  int status = 0;
  if (!o.screenshot.empty()) {
    std::string error;
    if (!writeScreenshot(r.game->scene, r.s.assets, o.screenshot, o.windowScale ? o.windowScale : 1, r.console,
                         error)) {
      r.console.print(error);
      status = 2;
    }
  }
  if (!o.record.empty()) {
    std::string text = "# recorded by hammerstone " HS_VERSION "\n";
    for (const std::string& l : r.recorded) text += l + "\n";
    text += std::to_string(g.tick) + " end\n";
    if (!writeText(o.record, text, r.console)) status = 2;
  }
  if (!o.audioLog.empty()) {
    std::string text;
    for (const std::string& l : r.recorder->lines()) text += l + "\n";
    if (!writeText(o.audioLog, text, r.console)) status = 2;
  }
  if (!o.dump.empty() && !writeText(o.dump, dumpGame(g) + "\n", r.console)) status = 2;
  if (o.printState) std::printf("%s\n", stateLine(g).c_str());
  return status;
}

/// What a run keeps while it lasts.
struct Everything {
  StderrConsole console;
  Session session;
  std::optional<Run> run;
};

}  // namespace

int runMain(int argc, const char* const* argv) {
  catchHangUp();
#ifdef __EMSCRIPTEN__
  // In a browser the window's loop goes on after main: emscripten unwinds the stack
  // to leave it, and the next calls use that space again. What the loop reaches
  // lives on the heap, for good. (Built with -Os, a frame found its loop overwritten.)
  Everything& all = *new Everything;
#else
  Everything all;
#endif
  StderrConsole& console = all.console;
  Session& session = all.session;
  if (std::optional<int> status = openSession(argc, argv, console, session)) return *status;
  Run& run = all.run.emplace(session, console);
  if (!buildGame(run)) return 2;
  if (std::optional<int> status = startGame(run)) return *status;
  if (session.o.headless)
    runHeadless(run);
  else
    runWindow(run);
  return writeOutputs(run);
}

}  // namespace hs
